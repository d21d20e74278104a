// The shared-chat page: a chat opened by its share link is shown read-only, its branches can be
// switched, and nothing is written back.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { APP_URL, BACKEND_URL, launchBrowser, newPage } from './fixtures';
import { api } from './chat-steps';

let browser: Browser;
let context: BrowserContext;
let page: Page;
let token = '';

const message = (id: string, parentId: string | null, childrenIds: string[], role: string, content: string) => ({
	id,
	parentId,
	childrenIds,
	role,
	content,
	timestamp: 1710000000,
	...(role === 'assistant' ? { model: '', done: true } : {})
});

/** A question with two answers; the second one is the current branch. */
function branchedRecord(title: string, timestamp?: number) {
	const messages = {
		q1: message('q1', null, ['a1', 'a2'], 'user', '分享的问题'),
		a1: message('a1', 'q1', [], 'assistant', '第一个回答'),
		a2: message('a2', 'q1', [], 'assistant', '第二个回答')
	};
	return {
		title,
		models: [],
		options: {},
		messages: [messages.q1, messages.a2],
		history: { messages, currentId: 'a2' },
		...(timestamp === undefined ? {} : { timestamp })
	};
}

beforeAll(async () => {
	browser = await launchBrowser();
	({ context, page } = await newPage(browser));
	await page.goto(APP_URL);
	// a first start registers a guest; its token signs the chats created below
	await page.waitForFunction(() => !!localStorage.getItem('token'));
	token = (await page.evaluate(() => localStorage.getItem('token'))) ?? '';
});

afterAll(async () => {
	await context?.close();
	await browser?.close();
});

describe('shared chat page', () => {
	it('shows the chat read-only with its title, date and switchable branches', async () => {
		const noon = new Date(2024, 2, 9, 12).getTime();
		const entry = await api<{ id: string }>(token, '/chats/new', { method: 'POST', body: { chat: branchedRecord('一次分享的会话', noon) } });
		const { name } = await (await fetch(`${BACKEND_URL}/api/config`)).json();

		await page.goto(`${APP_URL}/s/${entry.id}`);
		await page.getByRole('heading', { name: '一次分享的会话' }).waitFor();
		expect(await page.getByText('2024-03-09').count()).toBe(1);
		expect(await page.title()).toBe(`一次分享的会话 | ${name}`);

		await page.getByText('第二个回答').waitFor();
		expect(await page.getByText('2 / 2').count()).toBe(1);
		// read-only: no composer, no new-chat button, no editing
		expect(await page.locator('#chat-textarea').count()).toBe(0);
		expect(await page.getByText('开启新对话').count()).toBe(0);
		expect(await page.locator('textarea').count()).toBe(0);

		await page.getByRole('button', { name: 'previous' }).click();
		await page.getByText('第一个回答').waitFor();
		expect(await page.getByText('1 / 2').count()).toBe(1);
		expect(await page.getByText('第二个回答').count()).toBe(0);

		await page.getByRole('button', { name: 'next' }).click();
		await page.getByText('第二个回答').waitFor();

		// switching branches here is never saved
		await page.getByRole('button', { name: 'previous' }).click();
		await page.getByText('第一个回答').waitFor();
		await page.waitForTimeout(300);
		const stored = await api<{ chat: { history: { currentId: string } } }>(token, `/chats/${entry.id}`);
		expect(stored.chat.history.currentId).toBe('a2');
	});

	it('shows "未知时间" for a chat without a timestamp', async () => {
		const entry = await api<{ id: string }>(token, '/chats/new', { method: 'POST', body: { chat: branchedRecord('没有时间的会话') } });
		await page.goto(`${APP_URL}/s/${entry.id}`);
		await page.getByRole('heading', { name: '没有时间的会话' }).waitFor();
		expect(await page.getByText('未知时间').count()).toBe(1);
	});

	it('builds the tree from the message list when the record has none', async () => {
		const record = branchedRecord('只有消息列表');
		const entry = await api<{ id: string }>(token, '/chats/new', {
			method: 'POST',
			body: { chat: { title: record.title, messages: record.messages } }
		});
		await page.goto(`${APP_URL}/s/${entry.id}`);
		await page.getByText('第二个回答').waitFor();
		expect(await page.getByText('分享的问题').count()).toBe(1);
	});

	it('goes to the start page for an unknown share id', async () => {
		await page.goto(`${APP_URL}/s/no-such-chat`);
		await page.waitForURL(`${APP_URL}/`);
		expect(new URL(page.url()).pathname).toBe('/');
	});
});
