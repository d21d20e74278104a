import { afterEach, describe, expect, it, vi } from 'vitest';

vi.mock('./generic', () => ({ webui_post: vi.fn() }));

import { AGENT_BACKEND_BASE_URL, WEBUI_BASE_URL } from '$lib/constants';
import {
	checkFavorite,
	createAgent,
	fetchAgentInfo,
	get_favorites_list,
	get_used_favorites,
	getAgentDetail,
	getAgentList,
	reservation,
	update_favorite
} from './agents';
import { webui_post } from './generic';

type Call = [string, RequestInit];
function answer(body: unknown, status = 200) {
	const fetch = vi.fn(async () =>
		body === undefined ? new Response('', { status }) : Response.json(body, { status })
	);
	vi.stubGlobal('fetch', fetch);
	return () => {
		const [url, init] = fetch.mock.calls[0] as unknown as Call;
		return { url, method: init.method, headers: new Headers(init.headers), body: init.body };
	};
}
async function thrown(promise: Promise<unknown>) {
	try {
		await promise;
	} catch (error) {
		return error;
	}
	throw new Error('expected a failure');
}

afterEach(() => vi.unstubAllGlobals());

const api = `${WEBUI_BASE_URL}/api/v1`;

describe('platform agent requests', () => {
	it.each([
		{ name: 'getAgentList', run: () => getAgentList('u 1', 'tok'), url: `${api}/agent_copy/market/list?user_id=u%201`, contentType: true },
		{ name: 'get_favorites_list', run: () => get_favorites_list('u 1', 'tok'), url: `${api}/agent_favorite/favorite/list?user_id=u%201`, contentType: false },
		{ name: 'get_used_favorites', run: () => get_used_favorites('u 1', 'tok'), url: `${api}/agent_favorite/favorite/used?user_id=u%201`, contentType: false },
		{ name: 'reservation', run: () => reservation('u 1', 'tok'), url: `${api}/agent_favorite/favorite/init-predefined?user_id=u%201`, contentType: false },
		{ name: 'checkFavorite', run: () => checkFavorite('u1', 'a1', 'tok'), url: `${api}/agent_favorite/favorite/check?user_id=u1&agent_id=a1`, contentType: true }
	])('$name sends GET with the bearer token to its address', async ({ run, url, contentType }) => {
		const request = answer([{ id: 'x' }]);
		await run();
		const sent = request();
		expect(sent.url).toBe(url);
		expect(sent.method).toBe('GET');
		expect(sent.headers.get('Authorization')).toBe('Bearer tok');
		expect(sent.headers.get('Accept')).toBe('application/json');
		expect(sent.headers.get('Content-Type')).toBe(contentType ? 'application/json' : null);
	});

	it('update_favorite puts the use marker to the encoded favourite address', async () => {
		const request = answer({ ok: true });
		const body = { user_id: 'u1', agent_id: 'a1', is_use: true, id: 'f/1' };
		expect(await update_favorite('tok', 'f/1', body)).toEqual({ ok: true });
		const sent = request();
		expect(sent.url).toBe(`${api}/agent_favorite/favorite/update/f%2F1`);
		expect(sent.method).toBe('PUT');
		expect(sent.headers.get('Authorization')).toBe('Bearer tok');
		expect(JSON.parse(String(sent.body))).toEqual(body);
	});

	it('createAgent posts the body with the bearer token and returns the created agent', async () => {
		const request = answer({ id: 'n1', name: '新智能体' });
		const created = await createAgent('tok', { name: '新智能体' } as never);
		expect(created.name).toBe('新智能体');
		const sent = request();
		expect(sent.url).toBe(`${api}/agent_manage/add`);
		expect(sent.method).toBe('POST');
		expect(sent.headers.get('Authorization')).toBe('Bearer tok');
		expect(sent.headers.get('Content-Type')).toBe('application/json');
	});

	it.each([
		{ name: 'getAgentList', run: () => getAgentList('u', 't'), body: { detail: 'x', more: 1 }, error: { detail: 'x', more: 1 } },
		{ name: 'get_favorites_list', run: () => get_favorites_list('u', 't'), body: { detail: 'x' }, error: 'x' },
		{ name: 'get_used_favorites', run: () => get_used_favorites('u', 't'), body: { message: 'm' }, error: { message: 'm' } },
		{ name: 'update_favorite', run: () => update_favorite('t', 'f', {} as never), body: { detail: 'gone' }, error: 'gone' },
		{ name: 'reservation', run: () => reservation('u', 't'), body: { detail: 'x' }, error: 'x' },
		{ name: 'createAgent', run: () => createAgent('t', {} as never), body: { detail: '名称重复' }, error: '名称重复' },
		{ name: 'createAgent without detail', run: () => createAgent('t', {} as never), body: { reason: 'r' }, error: { reason: 'r' } }
	])('$name throws its failure form', async ({ run, body, error }) => {
		answer(body, 400);
		expect(await thrown(run())).toEqual(error);
	});

	it.each([
		{ user: '', agent: 'a' },
		{ user: 'u', agent: '' }
	])('checkFavorite refuses a missing id without a request ($user/$agent)', async ({ user, agent }) => {
		const fetch = vi.fn();
		vi.stubGlobal('fetch', fetch);
		expect(((await thrown(checkFavorite(user, agent, 't'))) as Error).message).toBe('userId 或 agentId 缺失');
		expect(fetch).not.toHaveBeenCalled();
	});

	it.each([
		{ body: { detail: '没有权限' }, message: '没有权限' },
		{ body: {}, message: '檢查收藏狀態失敗' }
	])('checkFavorite turns a failed status into "$message"', async ({ body, message }) => {
		answer(body, 500);
		expect(((await thrown(checkFavorite('u', 'a', 't'))) as Error).message).toBe(message);
	});
});

describe('getAgentDetail', () => {
	it('parses the arguments text of the agent type', async () => {
		vi.mocked(webui_post).mockResolvedValueOnce({ label: '翻译', backendValue: 'translate', backendArgs: '{"to":"en"}' });
		expect(await getAgentDetail('tok', 'translate')).toEqual({ label: '翻译', backendValue: 'translate', backendArgs: { to: 'en' } });
		expect(webui_post).toHaveBeenCalledWith('/agents/detail', 'tok', { backendValue: 'translate' });
	});

	it('returns the error record instead of throwing', async () => {
		vi.mocked(webui_post).mockResolvedValueOnce({ error: { message: 'nope' } });
		expect(await getAgentDetail('tok', 'x')).toEqual({ error: { message: 'nope' } });
	});
});

describe('fetchAgentInfo', () => {
	it('sends the raw application key and no session token', async () => {
		const request = answer({ data: { id: 'app' } });
		expect(await fetchAgentInfo('raw-key')).toEqual({ data: { id: 'app' } });
		const sent = request();
		expect(sent.url).toBe(`${AGENT_BACKEND_BASE_URL}/api/application/profile`);
		expect(sent.headers.get('Authorization')).toBe('raw-key');
	});

	it('fails with "接口返回错误" on a failed status', async () => {
		answer({ detail: 'bad key' }, 401);
		expect(((await thrown(fetchAgentInfo('k'))) as Error).message).toBe('接口返回错误');
	});
});
