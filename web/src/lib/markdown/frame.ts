// Redraws of streaming replies are batched: many pieces can arrive between two frames, and only
// the latest text matters when the frame is drawn.

const waiting = new Set<() => void>();
let frame = 0;
let timer: ReturnType<typeof setTimeout> | undefined;

function flush() {
	if (frame) cancelAnimationFrame(frame);
	if (timer) clearTimeout(timer);
	frame = 0;
	timer = undefined;
	const jobs = [...waiting];
	waiting.clear();
	for (const job of jobs) job();
}

/** Runs `job` once before the next frame; scheduling it again before then changes nothing. */
export function beforeNextFrame(job: () => void): void {
	waiting.add(job);
	if (frame || timer) return;
	frame = requestAnimationFrame(flush);
	// A hidden window gets no frames; the text must still be current when it is shown again.
	timer = setTimeout(flush, 100);
}

export function cancelFrameJob(job: () => void): void {
	waiting.delete(job);
}

/**
 * Runs `job` in a task of its own, soon after the current one. Unlike a zero timeout, this is
 * neither delayed by nesting nor slowed down in a hidden window.
 */
export function inNextTask(job: () => void): void {
	const channel = new MessageChannel();
	channel.port1.onmessage = () => {
		channel.port1.close();
		job();
	};
	channel.port2.postMessage(null);
}
