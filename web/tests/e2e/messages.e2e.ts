// Message display against the stand-in backend: a reply streams in progressively and ends as it
// is drawn when the chat is opened again; copying, rating, editing and switching branches.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page, Request } from 'playwright-core';
import { APP_URL, BACKEND_URL, launchBrowser, newPage } from './fixtures';

let browser: Browser;
beforeAll(async () => {
	browser = await launchBrowser();
});
afterAll(async () => {
	await browser?.close();
});

interface StoredMessage {
	id: string;
	parentId: string | null;
	role: string;
	content: string;
	rating?: number;
	originalContent?: string;
}
interface StoredChat {
	chat: { history: { messages: Record<string, StoredMessage>; currentId: string | null } };
}

async function api<T>(token: string, path: string, init: { method?: string; body?: unknown } = {}): Promise<T> {
	const res = await fetch(`${BACKEND_URL}/api/v1${path}`, {
		method: init.method ?? 'GET',
		headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
		body: init.body === undefined ? undefined : JSON.stringify(init.body)
	});
	if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
	return (await res.json()) as T;
}

/** Reply stream lines handed to the page `delayMs` apart, so the drawing can be watched. */
function slowReplies(delayMs: number) {
	const w = window as unknown as { fetch: typeof fetch };
	const original = w.fetch.bind(window);
	w.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
		const res = await original(input, init);
		const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
		if (!url.includes('/api/tools/chat') || !res.body) return res;
		const reader = res.body.getReader();
		const stream = new ReadableStream<Uint8Array>({
			async pull(controller) {
				const { done, value } = await reader.read();
				await new Promise((resolve) => setTimeout(resolve, delayMs));
				if (done) controller.close();
				else controller.enqueue(value);
			}
		});
		return new Response(stream, { status: res.status, headers: res.headers });
	};
}

interface ChatPage {
	context: BrowserContext;
	page: Page;
	errors: string[];
	token: string;
	requests: Request[];
}

async function openChatPage(slowMs = 0): Promise<ChatPage> {
	const { context, page, errors } = await newPage(browser);
	if (slowMs) await context.addInitScript(slowReplies, slowMs);
	const requests: Request[] = [];
	page.on('request', (request) => requests.push(request));
	await page.goto(APP_URL);
	await page.locator('#chat-textarea').waitFor();
	const token = (await page.evaluate(() => localStorage.getItem('token'))) ?? '';
	const me = await api<{ id: string }>(token, '/auths/');
	const key = Array.from({ length: 36 }, () => 'abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789'[Math.floor(Math.random() * 55)]).join('');
	await api(token, `/users/${me.id}/apikey`, { method: 'POST', body: { api_key: key } });
	await page.reload();
	await page.locator('#chat-textarea').waitFor();
	return { context, page, errors, token, requests };
}

async function ask(page: Page, question: string) {
	await page.locator('#chat-textarea').fill(question);
	await page.locator('#chat-textarea').press('Enter');
}

async function waitForReplyEnd(page: Page) {
	await page.getByRole('button', { name: '开启新对话' }).waitFor({ timeout: 30_000 });
}

const chatIdOf = (page: Page) => new URL(page.url()).pathname.match(/^\/c\/([^/]+)$/)?.[1] ?? '';

async function until<T>(read: () => Promise<T>, ok: (value: T) => boolean, timeoutMs = 15_000): Promise<T> {
	const end = Date.now() + timeoutMs;
	for (;;) {
		const value = await read();
		if (ok(value) || Date.now() > end) return value;
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}

const storedMessages = async (token: string, id: string) =>
	Object.values((await api<StoredChat>(token, `/chats/${id}`)).chat.history.messages);

describe('message display', () => {
	it('draws a streamed reply progressively and ends as the reopened chat draws it at once', async () => {
		const { context, page, errors } = await openChatPage(60);
		await ask(page, '请用代码和公式解释求和');
		const reply = page.locator('.response-message .chat-assistant').first();
		await reply.waitFor();
		// Watch the reply grow while it streams.
		const lengths: number[] = [];
		for (let i = 0; i < 200 && !(await page.getByRole('button', { name: '开启新对话' }).count()); i++) {
			lengths.push((await reply.innerText()).length);
			await page.waitForTimeout(50);
		}
		await waitForReplyEnd(page);
		const distinct = [...new Set(lengths)].filter((n) => n > 0);
		expect(distinct.length).toBeGreaterThanOrEqual(3);
		expect(distinct).toEqual([...distinct].sort((a, b) => a - b));

		const streamed = await reply.innerHTML();
		expect(await reply.locator('.katex').count()).toBeGreaterThanOrEqual(2);
		expect(await reply.locator('.katex-display').count()).toBe(0);
		expect(await page.locator('.code-block .copy-code-button').count()).toBe(1);
		expect(await page.locator('.code-block code.language-python .hljs-keyword').count()).toBeGreaterThan(0);

		await page.reload();
		await page.locator('.response-message .chat-assistant').first().waitFor();
		await waitForReplyEnd(page);
		expect(await page.locator('.response-message .chat-assistant').first().innerHTML()).toBe(streamed);
		expect(errors).toEqual([]);
		await context.close();
	});

	it('copies a reply and a code block, and rates a reply up and down', async () => {
		const { context, page, token } = await openChatPage();
		await ask(page, '解释一下部分和');
		await waitForReplyEnd(page);
		const id = chatIdOf(page);

		await page.locator('.response-message').getByRole('button', { name: '复制', exact: true }).click();
		await page.getByText('复制到剪贴板成功！').waitFor();
		const copied = await page.evaluate(() => navigator.clipboard.readText());
		const stored = await until(() => storedMessages(token, id), (list) => list.some((m) => m.role === 'assistant' && m.content));
		expect(copied).toBe(stored.find((m) => m.role === 'assistant')!.content);

		await page.getByRole('button', { name: '复制代码' }).click();
		await page.getByRole('button', { name: '已复制' }).waitFor();
		expect(await page.evaluate(() => navigator.clipboard.readText())).toContain('def partial_sum');
		await page.getByRole('button', { name: '复制代码' }).waitFor({ timeout: 3000 });

		await page.getByRole('button', { name: '好', exact: true }).click();
		await page.getByText('感谢您的反馈').first().waitFor();
		expect(await page.getByRole('button', { name: '好', exact: true }).getAttribute('aria-pressed')).toBe('true');
		let rated = await until(() => storedMessages(token, id), (list) => list.some((m) => m.rating === 1));
		expect(rated.find((m) => m.role === 'assistant')?.rating).toBe(1);

		await page.getByRole('button', { name: '不好', exact: true }).click();
		await page.getByText('请与我们分享更多信息：').waitFor();
		for (const reason of ['代码不正确', '不应该使用记忆', '不喜欢这种风格', '与事实不符', '未完全遵循指令']) {
			await page.getByRole('button', { name: reason }).waitFor();
		}
		await page.getByRole('button', { name: '与事实不符' }).click();
		await page.getByText('请与我们分享更多信息：').waitFor({ state: 'detached' });
		rated = await until(() => storedMessages(token, id), (list) => list.some((m) => m.rating === -1));
		expect(rated.find((m) => m.role === 'assistant')?.rating).toBe(-1);
		await context.close();
	});

	it('edits a question into a new branch and switches between the branches', async () => {
		const { context, page } = await openChatPage();
		await ask(page, '第一个问题');
		await waitForReplyEnd(page);

		const question = page.locator('.user-message').first();
		await question.getByRole('button', { name: '编辑' }).click();
		const area = page.locator('textarea[id^="message-edit-"]');
		expect(await area.evaluate((el) => el === document.activeElement)).toBe(true);
		expect(await area.inputValue()).toBe('第一个问题');
		await area.fill('改过的问题');
		await page.getByRole('button', { name: '保存并提交' }).click();
		await page.locator('.user-message #user-message', { hasText: '改过的问题' }).waitFor();
		await waitForReplyEnd(page);
		await page.getByText('2 / 2').first().waitFor();
		expect(await page.locator('.response-message .chat-assistant').first().innerText()).toContain('改过的问题');

		await page.locator('.user-message').first().getByRole('button', { name: 'previous' }).click();
		await page.locator('.user-message #user-message', { hasText: '第一个问题' }).waitFor();
		await page.getByText('1 / 2').first().waitFor();
		expect(await page.locator('.response-message .chat-assistant').first().innerText()).toContain('第一个问题');

		await page.locator('.user-message').first().getByRole('button', { name: 'next' }).click();
		await page.locator('.user-message #user-message', { hasText: '改过的问题' }).waitFor();
		await context.close();
	});

	it('edits an earlier answer in place and deletes a later question', async () => {
		const { context, page, token } = await openChatPage();
		await ask(page, '问题甲');
		await waitForReplyEnd(page);
		await ask(page, '问题乙');
		await page.locator('.user-message #user-message', { hasText: '问题乙' }).waitFor();
		await until(() => page.locator('.response-message').count(), (n) => n === 2);
		await waitForReplyEnd(page);
		const id = chatIdOf(page);

		// The last answer offers no edit; the earlier one does.
		expect(await page.locator('.response-message').nth(1).getByRole('button', { name: '编辑' }).count()).toBe(0);
		const first = page.locator('.response-message').first();
		const original = (await storedMessages(token, id)).find((m) => m.role === 'assistant' && m.content.includes('问题甲'))!;
		await first.getByRole('button', { name: '编辑' }).click();
		expect(await first.locator('textarea').inputValue()).toBe(original.content);
		await first.locator('textarea').fill('**改写后的回答**');
		await first.getByRole('button', { name: '保存' }).click();
		await first.locator('.chat-assistant strong', { hasText: '改写后的回答' }).waitFor();
		const edited = await until(
			() => storedMessages(token, id),
			(list) => list.some((m) => m.content === '**改写后的回答**')
		);
		const answer = edited.find((m) => m.content === '**改写后的回答**')!;
		expect(answer.id).toBe(original.id);
		expect(answer.originalContent).toBe(original.content);

		// The first question cannot be deleted; the second can, with its answer.
		expect(await page.locator('.user-message').first().getByRole('button', { name: '删除' }).count()).toBe(0);
		await page.locator('.user-message').nth(1).hover();
		await page.locator('.user-message').nth(1).getByRole('button', { name: '删除' }).click();
		await until(() => page.locator('.user-message').count(), (n) => n === 1);
		expect(await page.locator('.response-message').count()).toBe(1);
		await context.close();
	});

	it('greets a new chat and shows the time of a message on hover', async () => {
		const { context, page } = await openChatPage();
		await page.getByText('今天我能帮你做什么？').waitFor();
		expect(await page.getByText('你好').first().isVisible()).toBe(true);
		await ask(page, '几点了');
		await waitForReplyEnd(page);
		const time = page.locator('.response-message .message-time');
		expect(await time.textContent()).toMatch(/^\d{2}\/\d{2}\/\d{4} \d{2}:\d{2}$/);
		expect(await time.evaluate((el) => getComputedStyle(el).visibility)).toBe('hidden');
		await page.locator('.response-message').hover();
		expect(await time.evaluate((el) => getComputedStyle(el).visibility)).toBe('visible');
		await context.close();
	});
});
