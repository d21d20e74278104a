import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.hoisted(() => {
	const items = new Map<string, string>();
	globalThis.localStorage = {
		getItem: (key: string) => items.get(key) ?? null,
		setItem: (key: string, value: string) => void items.set(key, String(value)),
		removeItem: (key: string) => void items.delete(key),
		clear: () => items.clear(),
		key: () => null,
		length: 0
	} as Storage;
});

import { get } from 'svelte/store';
import { AGENT_BACKEND_BASE_URL } from '$lib/constants';
import { EMPTY_AGENT, isAgentChatMode, UseAgentModel } from '$lib/stores';
import { eventBus, type BusEvent } from '$lib/utils/eventBus';
import { openAgentConversation } from './conversation';

const agent = { id: 'a1', app_id: 'app/1', api_key: 'application-key', name: '翻译官', desc: 'd', prologue: 'hello', version: 'v1.0', icon: 'x' };

let events: BusEvent[] = [];
let unsubscribe = () => {};
beforeEach(() => {
	UseAgentModel.set({ ...EMPTY_AGENT });
	isAgentChatMode.set(false);
	events = [];
	unsubscribe = eventBus.subscribe((event) => events.push(event));
});
afterEach(() => {
	unsubscribe();
	vi.unstubAllGlobals();
});

describe('openAgentConversation', () => {
	it('opens the conversation with the raw application key and switches to agent chat', async () => {
		const fetch = vi.fn(async () => Response.json({ data: 'conv-42' }));
		vi.stubGlobal('fetch', fetch);

		expect(await openAgentConversation(agent)).toBe(true);

		const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
		expect(url).toBe(`${AGENT_BACKEND_BASE_URL}/api/application/app%2F1/chat/open`);
		expect(init.method).toBe('GET');
		const headers = new Headers(init.headers);
		expect(headers.get('AUTHORIZATION')).toBe('application-key');
		expect(headers.get('Accept')).toBe('application/json');
		expect(headers.get('Content-Type')).toBe('application/json');
		expect(get(UseAgentModel)).toEqual({
			id: 'a1',
			chat_id: 'conv-42',
			api_key: 'application-key',
			name: '翻译官',
			desc: 'd',
			prologue: 'hello',
			version: 'v1.0'
		});
		expect(get(isAgentChatMode)).toBe(true);
		expect(events).toEqual([{ type: 'newChat', payload: { msg: '翻译官' } }]);
	});

	it('takes the conversation id returned last', async () => {
		let n = 0;
		vi.stubGlobal('fetch', vi.fn(async () => Response.json({ data: `conv-${++n}` })));
		await openAgentConversation(agent);
		await openAgentConversation(agent);
		expect(get(UseAgentModel).chat_id).toBe('conv-2');
		expect(events).toHaveLength(2);
	});

	it.each([
		{ name: 'a refused request', fetch: async () => Response.json({ detail: 'no' }, { status: 401 }) },
		{ name: 'an unreachable backend', fetch: async () => Promise.reject(new TypeError('Failed to fetch')) }
	])('changes nothing after $name', async ({ fetch }) => {
		vi.stubGlobal('fetch', vi.fn(fetch));
		expect(await openAgentConversation(agent)).toBe(false);
		expect(get(UseAgentModel)).toEqual(EMPTY_AGENT);
		expect(get(isAgentChatMode)).toBe(false);
		expect(events).toEqual([]);
	});
});
