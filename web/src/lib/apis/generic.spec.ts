import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('$lib/components/common/mountErrorToast', () => ({ mountErrorToast: vi.fn() }));

import { mountErrorToast } from '$lib/components/common/mountErrorToast';
import { WEBUI_API_BASE_URL } from '$lib/constants';
import { cleanBody, searchBody, webui_post, webui_post_url, webui_search } from './generic';

const fetchMock = vi.fn();

function answer(status: number, body: unknown) {
	fetchMock.mockResolvedValueOnce(
		new Response(typeof body === 'string' ? body : JSON.stringify(body), { status })
	);
}
const sentInit = (call = 0) => fetchMock.mock.calls[call][1] as RequestInit & { headers: Record<string, string> };
const sentBody = (call = 0) => JSON.parse(String(sentInit(call).body));

beforeEach(() => {
	vi.stubGlobal('fetch', fetchMock);
	vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
	vi.unstubAllGlobals();
	vi.restoreAllMocks();
	fetchMock.mockReset();
	vi.mocked(mountErrorToast).mockClear();
});

describe('cleanBody', () => {
	it.each([
		[{ name: '', id: 0, tag: null }, { id: 0 }],
		[{ a: undefined, b: false, c: 'x' }, { b: false, c: 'x' }],
		[{ list: [], nested: {} }, { list: [], nested: {} }],
		[{}, {}]
	])('cleans %j to %j', (input, expected) => {
		expect(cleanBody(input)).toEqual(expected);
	});
});

describe('searchBody', () => {
	it('sends only the filter for the first page', () => {
		expect(searchBody({ status: 'all', title: '' }, [])).toEqual({ status: 'all' });
	});

	it('adds the updated_at of the last record shown as pagingMark', () => {
		const shown = [{ updated_at: 300 }, { updated_at: 200 }, { updated_at: 170 }];
		expect(searchBody({ status: 'all' }, shown)).toEqual({ status: 'all', pagingMark: 170 });
	});

	it('drops a pagingMark whose value is missing', () => {
		expect(searchBody({ q: 'a' }, [{ id: 1 }])).toEqual({ q: 'a' });
	});
});

describe('webui_post_url', () => {
	it('posts the cleaned body with JSON headers and the bearer credential', async () => {
		answer(200, { ok: 1 });
		const result = await webui_post_url('http://backend/x', 'tok', { name: '', id: 0, tag: null });
		expect(result).toEqual({ ok: 1 });
		const init = sentInit();
		expect(init.method).toBe('POST');
		expect(sentBody()).toEqual({ id: 0 });
		expect(init.headers['Authorization']).toBe('Bearer tok');
		expect(init.headers['Accept']).toBe('application/json');
		expect(init.headers['Content-Type']).toBe('application/json');
		expect(mountErrorToast).not.toHaveBeenCalled();
	});

	it('sends no credential without a token', async () => {
		answer(200, {});
		await webui_post_url('http://backend/x');
		expect(Object.keys(sentInit().headers).map((h) => h.toLowerCase())).not.toContain('authorization');
	});

	it('returns the text when another response type is asked for', async () => {
		answer(200, 'plain words');
		expect(await webui_post_url('http://backend/x', '', {}, 'text')).toBe('plain words');
	});

	it.each([
		['a string detail', 400, { detail: 'x' }, 'x'],
		['a typed detail', 403, { detail: { type: 'ACCESS_PROHIBITED' } }, { type: 'ACCESS_PROHIBITED' }],
		['no detail', 500, { message: 'boom' }, undefined]
	])('turns an error answer with %s into {error: {message}} and one ErrorToast', async (_name, status, body, message) => {
		answer(status, body);
		const result = await webui_post_url('http://backend/x', 't', {});
		expect(result).toEqual({ error: { message } });
		expect(mountErrorToast).toHaveBeenCalledTimes(1);
		expect(mountErrorToast).toHaveBeenCalledWith(body);
	});

	it('returns an error without message when the backend cannot be reached', async () => {
		const networkError = new TypeError('Failed to fetch');
		fetchMock.mockRejectedValueOnce(networkError);
		const result = await webui_post_url('http://backend/x', 't', {});
		expect(result).toEqual({ error: { message: undefined } });
		expect(mountErrorToast).toHaveBeenCalledWith(networkError);
	});
});

describe('webui_post and webui_search', () => {
	it('webui_post prefixes the REST surface', async () => {
		answer(200, {});
		await webui_post('/samples/delete', 't', { id: 'a' });
		expect(fetchMock.mock.calls[0][0]).toBe(`${WEBUI_API_BASE_URL}/samples/delete`);
		expect(sentBody()).toEqual({ id: 'a' });
	});

	it('webui_search pages on by the cursor of the records already shown', async () => {
		answer(200, []);
		answer(200, []);
		await webui_search('/notifications/search', 't', { filter: { read: false } });
		await webui_search('/notifications/search', 't', { filter: { read: false }, list: [{ updated_at: 9 }, { updated_at: 5 }] });
		expect(sentBody(0)).toEqual({ read: false });
		expect(sentBody(1)).toEqual({ read: false, pagingMark: 5 });
	});
});
