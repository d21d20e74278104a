// Streaming replies grow at the end. Re-lexing the whole text on every piece costs more with
// every piece, so finished blocks are kept and only the unfinished tail is lexed again.
import type { Token } from 'marked';
import { lexBlocks, toBlocks, type Block } from './render';

/**
 * How many non-blank tokens at the end stay open. A block can still change while the next
 * block is arriving (a list followed by "2" that becomes "2. item"), so the last two stay open.
 */
const OPEN_TOKENS = 2;

export class IncrementalBlocks {
	private text = '';
	private settled: Block[] = [];
	/** Length of the text prefix whose blocks are settled. */
	private settledEnd = 0;

	/** The blocks of `text`, equal to `renderBlocks(text)`. */
	update(text: string): Block[] {
		if (text.includes('\r')) text = text.replace(/\r\n?/g, '\n');
		if (text === this.text) return this.current;
		if (!text.startsWith(this.text.slice(0, this.settledEnd))) {
			this.settled = [];
			this.settledEnd = 0;
		}
		this.text = text;
		const tokens = lexBlocks(text.slice(this.settledEnd));
		const cut = settleCount(tokens);
		if (cut > 0) {
			const done = tokens.slice(0, cut);
			toBlocks(done, this.settledEnd, this.settled);
			for (const token of done) this.settledEnd += token.raw.length;
		}
		this.current = this.settled.concat(toBlocks(tokens.slice(cut), this.settledEnd));
		return this.current;
	}

	private current: Block[] = [];
}

/** Number of leading tokens that later text can no longer change. */
function settleCount(tokens: Token[]): number {
	let open = 0;
	for (let i = tokens.length - 1; i >= 0; i--) {
		if (tokens[i].type === 'space') continue;
		open++;
		if (open === OPEN_TOKENS) {
			// Settle only up to a blank line, so the next block cannot continue the settled one.
			for (let k = i; k > 0; k--) {
				const before = tokens[k - 1];
				if (before.type === 'space' || before.raw.endsWith('\n\n')) return k;
			}
			return 0;
		}
	}
	return 0;
}

/**
 * Most characters one frame adds to a streaming reply. A burst (a slow frame, a large network
 * read) is drawn over several frames, so that no frame has to lay out all of it at once.
 */
const FRAME_STEP = 1200;

/** The text to draw next, given the text drawn now: the whole text, or a step closer to it. */
export function nextShownText(shown: string, text: string, step = FRAME_STEP): string {
	if (text.length - shown.length <= step || !text.startsWith(shown)) return text;
	let end = shown.length + step;
	// Never between the two halves of a surrogate pair.
	if (/[\uD800-\uDBFF]/.test(text[end - 1])) end++;
	return text.slice(0, end);
}
