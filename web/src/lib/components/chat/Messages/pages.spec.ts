import { describe, expect, it } from 'vitest';
import { ROW_ESTIMATE, heightOf, nextSpan, pageHeights, pagesMeeting } from './pages';

describe('page heights', () => {
	it('uses the measured heights, and estimates the others from them per row', () => {
		const measured = new Map([
			[1, 800],
			[3, 1600]
		]);
		// 16 rows measured over 2400 px: 150 px a row
		expect(pageHeights([8, 8, 8, 8, 3], measured)).toEqual([1200, 800, 1200, 1600, 450]);
	});

	it('takes a fixed height per row before any page was measured', () => {
		expect(pageHeights([8, 2], new Map())).toEqual([8 * ROW_ESTIMATE, 2 * ROW_ESTIMATE]);
	});

	it('adds up a run of pages, ignoring what lies outside the list', () => {
		expect(heightOf([100, 200, 300], 1, 2)).toBe(500);
		expect(heightOf([100, 200, 300], -1, 9)).toBe(600);
		expect(heightOf([100, 200, 300], 2, 1)).toBe(0);
	});
});

describe('pages meeting a band of the list', () => {
	const heights = [100, 100, 100, 100, 100]; // pages at 0, 100, 200, 300, 400
	it.each([
		['inside one page', 120, 180, { first: 1, last: 1 }],
		['across pages', 150, 320, { first: 1, last: 3 }],
		['touching a page edge', 200, 200, { first: 1, last: 2 }],
		['above the list', -300, 50, { first: 0, last: 0 }],
		['past the end', 900, 1000, { first: 4, last: 4 }],
		['the whole list', -100, 1000, { first: 0, last: 4 }]
	])('%s', (_, top, bottom, span) => {
		expect(pagesMeeting(heights, top, bottom)).toEqual(span);
	});
});

describe('pages drawn after a scroll', () => {
	// Twenty pages of 500 px; the view is 400 px high.
	const heights = Array(20).fill(500);
	const view = (top: number) => ({ top, height: 400 });

	it('draws the pages within a screen of the view at the first look', () => {
		// the band from 4600 to 5800 meets pages 9 to 11
		expect(nextSpan(heights, null, view(5000))).toEqual({ first: 9, last: 11 });
	});

	it('keeps what is drawn on a small move, and adds pages the view comes near', () => {
		const drawn = { first: 9, last: 11 };
		expect(nextSpan(heights, drawn, view(5100))).toEqual(drawn);
		// scrolling up: page 8 (4000 to 4500) comes within a screen
		expect(nextSpan(heights, drawn, view(4700))).toEqual({ first: 8, last: 11 });
	});

	it('lets pages go once they are three screens away', () => {
		const drawn = { first: 5, last: 11 };
		// view at 6000: far band 4800 to 7600 meets pages 9 to 15, near band 5600 to 6800 pages 11 to 13
		expect(nextSpan(heights, drawn, view(6000))).toEqual({ first: 9, last: 13 });
	});

	it('draws the new place after a jump far from what was drawn', () => {
		expect(nextSpan(heights, { first: 17, last: 19 }, view(0))).toEqual({ first: 0, last: 1 });
	});
});
