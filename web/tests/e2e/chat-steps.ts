// Steps shared by the conversation flows: a guest with an API key on the chat page, asking,
// waiting for a reply to end, reading the stand-in's stored chats, and replies handed to the
// page slowly enough to act while they arrive.
import type { Browser, BrowserContext, Page, Request } from 'playwright-core';
import { APP_URL, BACKEND_URL, newPage } from './fixtures';

export interface StoredMessage {
	id: string;
	parentId: string | null;
	childrenIds: string[];
	role: string;
	content: string;
	done?: boolean;
	rating?: number;
	originalContent?: string;
}
export interface StoredChat {
	id: string;
	title: string;
	chat: { title?: string; messages: StoredMessage[]; history: { messages: Record<string, StoredMessage>; currentId: string | null } };
}

export const randomKey = () =>
	Array.from({ length: 36 }, () => 'ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789'[Math.floor(Math.random() * 56)]).join('');

export async function api<T>(token: string, path: string, init: { method?: string; body?: unknown } = {}): Promise<T> {
	const res = await fetch(`${BACKEND_URL}/api/v1${path}`, {
		method: init.method ?? 'GET',
		headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
		body: init.body === undefined ? undefined : JSON.stringify(init.body)
	});
	if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
	return (await res.json()) as T;
}

/**
 * Lines of the platform reply stream handed to the page one by one, `delayMs` apart, so that a
 * test can act while a reply is still arriving. The backend itself answers at full speed.
 */
export function slowReplies(delayMs: number) {
	const w = window as unknown as { fetch: typeof fetch };
	const original = w.fetch.bind(window);
	w.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
		const res = await original(input, init);
		const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
		if (!url.includes('/api/tools/chat') || !res.body) return res;
		const reader = res.body.getReader();
		const decoder = new TextDecoder();
		const encoder = new TextEncoder();
		let buffer = '';
		let ended = false;
		const stream = new ReadableStream<Uint8Array>({
			async pull(controller) {
				while (!buffer.includes('\n') && !ended) {
					const { done, value } = await reader.read();
					if (done) ended = true;
					else buffer += decoder.decode(value, { stream: true });
				}
				await new Promise((resolve) => setTimeout(resolve, delayMs));
				const end = buffer.indexOf('\n');
				if (end < 0) {
					if (buffer) controller.enqueue(encoder.encode(buffer));
					buffer = '';
					controller.close();
					return;
				}
				controller.enqueue(encoder.encode(buffer.slice(0, end + 1)));
				buffer = buffer.slice(end + 1);
			},
			cancel(reason) {
				void reader.cancel(reason);
			}
		});
		return new Response(stream, { status: res.status, headers: res.headers });
	};
}

export interface ChatPage {
	context: BrowserContext;
	page: Page;
	errors: string[];
	token: string;
	requests: Request[];
}

/** A new guest with an API key on the chat page; `settings` is stored before the page reloads. */
export async function openChatPage(
	browser: Browser,
	options: { settings?: object; slowMs?: number } = {}
): Promise<ChatPage> {
	const { context, page, errors } = await newPage(browser);
	if (options.slowMs) await context.addInitScript(slowReplies, options.slowMs);
	const requests: Request[] = [];
	page.on('request', (request) => requests.push(request));
	await page.goto(APP_URL);
	await page.locator('#chat-textarea').waitFor();
	const token = (await page.evaluate(() => localStorage.getItem('token'))) ?? '';
	const me = await api<{ id: string }>(token, '/auths/');
	await api(token, `/users/${me.id}/apikey`, { method: 'POST', body: { api_key: randomKey() } });
	if (options.settings) {
		await page.evaluate((s) => localStorage.setItem('settings', JSON.stringify(s)), options.settings);
	}
	await page.reload();
	await page.locator('#chat-textarea').waitFor();
	requests.length = 0;
	return { context, page, errors, token, requests };
}

export async function ask(page: Page, question: string) {
	await page.locator('#chat-textarea').fill(question);
	await page.locator('#chat-textarea').press('Enter');
}

export const stopButton = (page: Page) => page.getByRole('button', { name: 'stop' });
export const assistantTexts = (page: Page) => page.locator('.response-message .chat-assistant').allInnerTexts();
export const questionTexts = (page: Page) => page.locator('.user-message #user-message').allInnerTexts();

export async function waitForReplyEnd(page: Page) {
	await page.getByRole('button', { name: '开启新对话' }).waitFor({ timeout: 30_000 });
	await stopButton(page).waitFor({ state: 'detached' });
}

export const chatIdOf = (page: Page) => new URL(page.url()).pathname.match(/^\/c\/([^/]+)$/)?.[1] ?? '';
/** The address changes without a navigation (history.replaceState), so it is polled. */
export const waitForChatAddress = (page: Page) => page.waitForFunction(() => /^\/c\/[^/]+$/.test(location.pathname));

export const posts = (requests: Request[], pattern: RegExp) =>
	requests.filter((r) => r.method() === 'POST' && pattern.test(new URL(r.url()).pathname));

export async function until<T>(read: () => Promise<T>, ok: (value: T) => boolean, timeoutMs = 15_000): Promise<T> {
	const end = Date.now() + timeoutMs;
	for (;;) {
		const value = await read();
		if (ok(value) || Date.now() > end) return value;
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}

/** The stored chat's current branch, root first. */
export function storedBranch(chat: StoredChat): StoredMessage[] {
	const { messages, currentId } = chat.chat.history;
	const branch: StoredMessage[] = [];
	for (let id = currentId; id && messages[id]; id = messages[id].parentId) branch.unshift(messages[id]);
	return branch;
}
