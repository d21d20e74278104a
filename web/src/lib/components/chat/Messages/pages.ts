// A long chat draws only the rows near the view, so that its memory and the time to open it
// do not grow with its length. Rows are handled in pages of a few messages; the pages out of
// reach are left out and a spacer of their height stands in for them, so the scroll height and
// what is on screen stay where they were.

/** Messages per page. */
export const PAGE_ROWS = 4;
/** A page that was never drawn is taken for this tall per row, until it is. */
export const ROW_ESTIMATE = 160;

/** A run of pages, first and last included. */
export interface Span {
	first: number;
	last: number;
}

/** Part of the list that is in view: its top, from the top of the list, and its height. */
export interface View {
	top: number;
	height: number;
}

/** Each page's height: the one measured when it was last drawn, or an estimate from the pages measured so far. */
export function pageHeights(rowCounts: readonly number[], measured: ReadonlyMap<number, number>): number[] {
	let rows = 0;
	let height = 0;
	rowCounts.forEach((count, page) => {
		const known = measured.get(page);
		if (known !== undefined) {
			rows += count;
			height += known;
		}
	});
	const perRow = rows > 0 ? height / rows : ROW_ESTIMATE;
	return rowCounts.map((count, page) => measured.get(page) ?? Math.round(count * perRow));
}

/** The pages that meet the band from `top` to `bottom`; past the end, the last page. */
export function pagesMeeting(heights: readonly number[], top: number, bottom: number): Span {
	let first = -1;
	let last = -1;
	let y = 0;
	for (let page = 0; page < heights.length && y <= bottom; page++) {
		const end = y + heights[page];
		if (end >= top) {
			if (first < 0) first = page;
			last = page;
		}
		y = end;
	}
	if (first < 0) return { first: heights.length - 1, last: heights.length - 1 };
	return { first, last };
}

/** Pages to draw after a scroll: those within a screen of the view are added; those drawn
 *  already stay until they are three screens away, so that small moves redraw nothing. */
export function nextSpan(heights: readonly number[], drawn: Span | null, view: View): Span {
	const near = pagesMeeting(heights, view.top - view.height, view.top + 2 * view.height);
	if (!drawn) return near;
	const far = pagesMeeting(heights, view.top - 3 * view.height, view.top + 4 * view.height);
	if (drawn.last < far.first || drawn.first > far.last) return near; // a jump
	const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);
	return { first: clamp(drawn.first, far.first, near.first), last: clamp(drawn.last, near.last, far.last) };
}

/** Sum of the heights of pages `from` to `to`, both included. */
export function heightOf(heights: readonly number[], from: number, to: number): number {
	let sum = 0;
	for (let page = Math.max(0, from); page <= to && page < heights.length; page++) sum += heights[page];
	return sum;
}
