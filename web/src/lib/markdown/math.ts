// Mathematics in replies: every delimiter is typeset inline, as the conversation column is narrow.
import katex from 'katex';
import renderMathInElement from 'katex/contrib/auto-render';

// The automatic renderer typesets each formula with `katex.render`. The unfinished block of a
// streaming reply is typeset again on every frame, so each formula's output is remembered and
// the formulas already received are not typeset again.
const FORMULA_LIMIT = 5000;
const formulas = new Map<string, string>();
const renderFormula = katex.render;
katex.render = (tex, element, options) => {
	const key = `${options?.displayMode ? 'display' : 'inline'}:${tex}`;
	const known = formulas.get(key);
	if (known !== undefined) {
		element.innerHTML = known;
		return;
	}
	renderFormula(tex, element, options);
	if (formulas.size >= FORMULA_LIMIT) formulas.delete(formulas.keys().next().value as string);
	formulas.set(key, element.innerHTML);
};

export const MATH_DELIMITERS = [
	{ left: '$$', right: '$$', display: false },
	{ left: '$', right: '$', display: false },
	{ left: '\\(', right: '\\)', display: false },
	{ left: '\\[', right: '\\]', display: false },
	{ left: '[ ', right: ' ]', display: false }
] as const;

/** Whether a text can hold a formula at all; most blocks do not, and are skipped cheaply. */
export function mayHoldMath(text: string): boolean {
	return text.includes('$') || text.includes('\\(') || text.includes('\\[') || text.includes('[ ');
}

/** Typesets the formulas in the text of `root` (an element, or a fragment not yet in the page). */
export function typesetMath(root: HTMLElement | DocumentFragment): void {
	// The automatic renderer only walks child nodes, which a fragment has as well.
	renderMathInElement(root as HTMLElement, {
		delimiters: MATH_DELIMITERS,
		throwOnError: false,
		// A half-received formula is left as text rather than logged on every piece.
		errorCallback: () => {}
	});
}
