import { afterEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { WEBUI_API_BASE_URL } from '$lib/constants';
import { chats, settings } from '$lib/stores';
import { saveChat } from './save';
import type { ChatHistory } from './types';

const history: ChatHistory = {
	messages: {
		q: { id: 'q', parentId: null, childrenIds: ['a', 'a2'], role: 'user', content: 'hi' },
		a: { id: 'a', parentId: 'q', childrenIds: [], role: 'assistant', content: 'old', done: true },
		a2: { id: 'a2', parentId: 'q', childrenIds: [], role: 'assistant', content: 'new', done: true }
	},
	currentId: 'a2'
};

function stubFetch(saveStatus = 200) {
	const fetch = vi.fn(async (url: string, init: RequestInit) => {
		if (init.method === 'POST') return new Response(JSON.stringify(saveStatus === 200 ? {} : { detail: 'no' }), { status: saveStatus });
		return new Response(JSON.stringify([{ id: 'c1', title: 't' }]));
	});
	vi.stubGlobal('fetch', fetch);
	return fetch;
}

afterEach(() => {
	vi.unstubAllGlobals();
	settings.set({});
	chats.set([]);
});

describe('saveChat', () => {
	it.each([
		['a new chat', '', {}],
		['a chat kept locally', 'local', {}],
		['chat history switched off', 'c1', { saveChatHistory: false }]
	])('sends nothing for %s', async (_, chatId, stored) => {
		settings.set(stored);
		const fetch = stubFetch();
		await saveChat('tok', chatId, history);
		expect(fetch).not.toHaveBeenCalled();
	});

	it('writes the branch and the whole tree, then reloads the chat list', async () => {
		const fetch = stubFetch();
		await saveChat('tok', 'c1', history);
		const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
		expect(url).toBe(`${WEBUI_API_BASE_URL}/chats/c1`);
		const sent = JSON.parse(init.body as string).chat;
		expect(Object.keys(sent)).toEqual(['messages', 'history']);
		expect(sent.messages.map((m: { content: string }) => m.content)).toEqual(['hi', 'new']);
		expect(sent.history).toEqual(history);
		expect(fetch.mock.calls[1][0]).toBe(`${WEBUI_API_BASE_URL}/chats/`);
		expect(get(chats)).toEqual([{ id: 'c1', title: 't' }]);
	});

	it('lets a failed save reach the caller and leaves the list alone', async () => {
		stubFetch(500);
		await expect(saveChat('tok', 'c1', history)).rejects.toEqual({ detail: 'no' });
		expect(get(chats)).toEqual([]);
	});
});
