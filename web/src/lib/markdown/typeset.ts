// Drawing a block's HTML with its mathematics typeset. A streaming reply typesets its changed
// blocks in a task ahead of the frame; the frame then only moves the finished nodes in.
import { mayHoldMath, typesetMath } from './math';

/** Typeset blocks waiting for their frame, by their HTML. */
const ready = new Map<string, DocumentFragment>();
const READY_LIMIT = 64;

/** Typesets `html` ahead of `drawBlock`. */
export function prepareBlock(html: string): void {
	if (!mayHoldMath(html) || ready.has(html)) return;
	const template = document.createElement('template');
	template.innerHTML = html;
	typesetMath(template.content);
	if (ready.size >= READY_LIMIT) ready.delete(ready.keys().next().value as string);
	ready.set(html, template.content);
}

export function drawBlock(element: HTMLElement, html: string): void {
	const prepared = ready.get(html);
	if (prepared) {
		ready.delete(html);
		element.replaceChildren(prepared);
		return;
	}
	element.innerHTML = html;
	if (mayHoldMath(html)) typesetMath(element);
}
