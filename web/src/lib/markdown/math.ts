// Mathematics in replies: every delimiter is typeset inline, as the conversation column is narrow.
import renderMathInElement from 'katex/contrib/auto-render';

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

export function typesetMath(element: HTMLElement): void {
	renderMathInElement(element, {
		delimiters: MATH_DELIMITERS,
		throwOnError: false,
		// A half-received formula is left as text rather than logged on every piece.
		errorCallback: () => {}
	});
}
