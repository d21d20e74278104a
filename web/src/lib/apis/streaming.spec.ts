import { afterEach, describe, expect, it, vi } from 'vitest';
import { AGENT_BACKEND_BASE_URL, OLLAMA_API_BASE_URL, WEBUI_API_ROOT_URL } from '$lib/constants';
import { cancelChatCompletion, unifiedChatCompletion } from './streaming';

function stubFetch() {
	const fetch = vi.fn(async () => new Response('{}'));
	vi.stubGlobal('fetch', fetch);
	return () => {
		const [url, init] = fetch.mock.calls.at(-1) as unknown as [string, RequestInit];
		return { url, init, headers: init.headers as Record<string, string> };
	};
}

afterEach(() => vi.unstubAllGlobals());

describe('unifiedChatCompletion', () => {
	it.each([
		[
			'platform',
			false,
			`${WEBUI_API_ROOT_URL}/tools/chat`,
			{ Authorization: 'Bearer tok', 'Content-Type': 'application/json', Accept: 'application/json' }
		],
		[
			'agent',
			true,
			`${AGENT_BACKEND_BASE_URL}/api/application/chat_message/conv-1`,
			{ AUTHORIZATION: 'app-key', 'Content-Type': 'application/json', Accept: 'application/json' }
		]
	])('posts to the %s stream with its own credential and an abort handle', async (_, agentMode, url, headers) => {
		const last = stubFetch();
		const { res, controller } = await unifiedChatCompletion(agentMode, 'tok', 'app-key', 'conv-1', { a: 1 });
		const call = last();
		expect(res.ok).toBe(true);
		expect(call.url).toBe(url);
		expect(call.init.method).toBe('POST');
		expect(call.headers).toEqual(headers);
		expect(call.init.body).toBe('{"a":1}');
		expect(call.init.signal).toBe(controller.signal);
	});
});

describe('cancelChatCompletion', () => {
	it.each([
		['req-1', 'req-1'],
		[null, 'null']
	])('cancels %j at %j', async (id, path) => {
		const last = stubFetch();
		await cancelChatCompletion('tok', id);
		const call = last();
		expect(call.url).toBe(`${OLLAMA_API_BASE_URL}/tools/cancel/${path}`);
		expect(call.init.method).toBe('GET');
		expect(call.headers).toMatchObject({ 'Content-Type': 'text/event-stream', Authorization: 'Bearer tok' });
	});
});
