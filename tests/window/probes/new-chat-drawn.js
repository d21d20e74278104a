// Body of an async function run by the host's `--probe`: resolves with the wall-clock time (ms
// since the epoch) at which the new-chat page was first drawn. The root layout marks the first
// page with data-started; the composer shows that it is the chat page; one frame later it is on screen.
const ready = () => document.documentElement.dataset.started === 'true' && document.getElementById('chat-textarea');
if (!ready()) {
	await new Promise((resolve) => {
		const observer = new MutationObserver(() => ready() && (observer.disconnect(), resolve()));
		observer.observe(document.documentElement, { attributes: true, childList: true, subtree: true });
	});
}
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return performance.timeOrigin + performance.now();
