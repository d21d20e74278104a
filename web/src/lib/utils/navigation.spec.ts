// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

const { goto } = vi.hoisted(() => ({
	goto: vi.fn(async (url: string, _options?: object) => {
		window.history.replaceState(null, '', url);
	})
}));
vi.mock('$app/navigation', () => ({ goto }));

import { randomToken, refreshPage, replaceURLSearch } from './navigation';

afterEach(() => {
	goto.mockClear();
	vi.useRealTimers();
});

describe('replaceURLSearch', () => {
	const base = 'http://app.local/samples/list?page=2&status=all';
	it.each([
		['sets a key on the current address', '', 'title', 'abc', '/samples/list?page=2&status=all&title=abc'],
		['replaces an existing key in place', '', 'status', 'done', '/samples/list?page=2&status=done'],
		['deletes the key for an empty value', '', 'status', '', '/samples/list?page=2'],
		['deletes the key for a missing value', '', 'page', null, '/samples/list?status=all'],
		['resolves a relative path', 'detail/7?x=1', 'tab', 2, '/samples/detail/7?x=1&tab=2'],
		['resolves an absolute path', '/suggestions/list/all', 'q', '船', '/suggestions/list/all?q=船'],
		['returns the bare path when no key is left', '/a?k=1', 'k', undefined, '/a'],
		['returns the query decoded', '/a', 'q', 'a b/c&d', '/a?q=a b/c&d']
	])('%s', (_name, url, key, value, expected) => {
		expect(replaceURLSearch(url, key, value, base)).toBe(expected);
	});

	it('defaults to the window address', () => {
		window.history.replaceState(null, '', '/knowledge?kb=1');
		expect(replaceURLSearch('', 'kb', '2')).toBe('/knowledge?kb=2');
	});
});

describe('refreshPage', () => {
	it('visits the address with a fresh random value, then the same address without it', async () => {
		vi.useFakeTimers();
		window.history.replaceState(null, '', '/samples/list?status=all');
		const done = refreshPage();
		await vi.advanceTimersByTimeAsync(0);
		expect(goto).toHaveBeenCalledTimes(1);
		const [first, firstOptions] = goto.mock.calls[0] as unknown as [string, Record<string, boolean>];
		expect(first).toMatch(/^\/samples\/list\?status=all&random=[0-9a-z]+$/);
		expect(firstOptions).toMatchObject({ keepFocus: true, noScroll: true });

		await vi.advanceTimersByTimeAsync(199);
		expect(goto).toHaveBeenCalledTimes(1);
		await vi.advanceTimersByTimeAsync(1);
		await done;
		expect(goto).toHaveBeenCalledTimes(2);
		expect(goto.mock.calls[1]).toEqual(['/samples/list?status=all', { keepFocus: true, noScroll: true }]);
	});

	it('goes to the given address', async () => {
		vi.useFakeTimers();
		const done = refreshPage('/shipownerrepairs/list/all');
		await vi.advanceTimersByTimeAsync(200);
		await done;
		expect(goto.mock.calls[0][0]).toMatch(/^\/shipownerrepairs\/list\/all\?random=/);
		expect(goto.mock.calls[1][0]).toBe('/shipownerrepairs/list/all');
	});

	it('draws a new random value each time', () => {
		const values = new Set(Array.from({ length: 20 }, randomToken));
		expect(values.size).toBeGreaterThan(15);
	});
});
