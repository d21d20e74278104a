// Inserting a block's HTML and typesetting its mathematics. The typeset result of a block is
// remembered, so a block drawn again (another mount, a re-opened chat) is not typeset again.
import { mayHoldMath, typesetMath } from './math';

const LIMIT = 2000;
const typeset = new Map<string, string>();

export function drawBlock(element: HTMLElement, html: string): void {
	const known = typeset.get(html);
	if (known !== undefined) {
		element.innerHTML = known;
		return;
	}
	element.innerHTML = html;
	if (!mayHoldMath(html)) return;
	typesetMath(element);
	if (typeset.size >= LIMIT) typeset.delete(typeset.keys().next().value as string);
	typeset.set(html, element.innerHTML);
}
