// The agent library: choosing a market agent, using it, chatting with it through the agent
// backend, the favourites in the sidebar, search, the remembered tab, and agent creation by an
// administrator. The administrator is the stand-in's configured one (VELTRA_ADMIN_PHONE, which
// tests/e2e/run.sh hands on to the backend it starts).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { APP_URL, BACKEND_URL, lastCodeFor, launchBrowser, newPage } from './fixtures';

const ADMIN_PHONE = process.env.VELTRA_ADMIN_PHONE ?? '';

let browser: Browser;

beforeAll(async () => {
	browser = await launchBrowser();
});

afterAll(async () => {
	await browser?.close();
});

async function backend<T>(token: string, path: string, init: { method?: string; json?: unknown } = {}): Promise<T> {
	const res = await fetch(`${BACKEND_URL}${path}`, {
		method: init.method ?? 'GET',
		headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
		body: init.json === undefined ? undefined : JSON.stringify(init.json)
	});
	if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
	return (await res.json()) as T;
}

/** A new guest on the chat page, with an API key so that questions are sent. */
async function guestWithKey(): Promise<{ context: BrowserContext; page: Page; token: string }> {
	const { context, page } = await newPage(browser);
	await page.goto(APP_URL);
	await page.locator('#chat-textarea').waitFor();
	const token = (await page.evaluate(() => localStorage.getItem('token'))) ?? '';
	const me = await backend<{ id: string }>(token, '/api/v1/auths/');
	await backend(token, `/api/v1/users/${me.id}/apikey`, { method: 'POST', json: { api_key: `${me.id.replace(/-/g, '')}Test`.slice(0, 36).padEnd(36, 'k') } });
	await page.reload();
	await page.locator('#chat-textarea').waitFor();
	return { context, page, token };
}

/** Signs the page in as the configured administrator through the phone sign-in requests. */
async function signInAdmin(page: Page) {
	const { token: slide } = await backend<{ token: string }>('', '/api/v1/auths/verify-token', {
		method: 'POST',
		json: { phone: ADMIN_PHONE }
	});
	const captcha = await backend<{ id: string }>('', '/api/v1/auths/login/phone/captcha', {
		method: 'POST',
		json: { phone: ADMIN_PHONE, captcha_id: 'drag_captcha', captcha_code: slide }
	});
	const session = await backend<{ token: string; role: string }>('', '/api/v1/auths/login/phone', {
		method: 'POST',
		json: { id: captcha.id, phone: ADMIN_PHONE, captcha: lastCodeFor(ADMIN_PHONE) }
	});
	expect(session.role).toBe('admin');
	await page.goto(`${APP_URL}/manifest.json`);
	await page.evaluate((token) => localStorage.setItem('token', token), session.token);
	await page.goto(APP_URL);
	await page.locator('#chat-textarea').waitFor();
	return session.token;
}

const sidebar = (page: Page) => page.getByRole('complementary', { name: '侧边栏' });
const panel = (page: Page) => page.getByRole('region', { name: '智能体库' });
const card = (page: Page, name: string) => panel(page).locator('article', { has: page.getByRole('heading', { name }) });
const cardNames = (page: Page) => panel(page).locator('article h3').allInnerTexts();

async function openLibrary(page: Page) {
	await sidebar(page).getByRole('button', { name: '更多' }).click();
	await panel(page).waitFor();
}

async function closeLibrary(page: Page) {
	await sidebar(page).getByRole('button', { name: '新对话' }).click();
	await panel(page).waitFor({ state: 'detached' });
}

describe('agent library', () => {
	let context: BrowserContext;
	let page: Page;
	let token: string;

	beforeAll(async () => {
		({ context, page, token } = await guestWithKey());
	});

	afterAll(async () => {
		await context?.close();
	});

	it('takes a market agent into "我的", uses it and chats with it through the agent backend', async () => {
		await openLibrary(page);
		expect(await panel(page).getByRole('tab', { name: '我的' }).getAttribute('aria-selected')).toBe('true');
		await panel(page).getByRole('tab', { name: '商城' }).click();
		await card(page, '翻译助手').waitFor();
		expect(await card(page, '翻译助手').getByRole('button').innerText()).toBe('选用');
		await card(page, '翻译助手').getByRole('button', { name: '选用' }).click();

		// the panel loads the user's list when it opens
		await closeLibrary(page);
		await openLibrary(page);
		expect(await panel(page).getByRole('tab', { name: '商城' }).getAttribute('aria-selected')).toBe('true');
		await panel(page).getByRole('tab', { name: '我的' }).click();
		await card(page, '翻译助手').waitFor();
		expect(await panel(page).getByRole('button', { name: '更多' }).count()).toBe(1);

		const opened = page.waitForResponse((res) => res.url().includes('/api/application/') && res.url().endsWith('/chat/open'));
		await card(page, '翻译助手').getByRole('button', { name: '使用' }).click();
		expect((await opened).ok()).toBe(true);
		await page.getByPlaceholder('给 翻译助手 发送消息').waitFor();
		await sidebar(page).getByRole('button', { name: '翻译助手' }).waitFor();

		// record how the conversation grows, to see the reply arrive in pieces
		await page.evaluate(() => {
			const lengths: number[] = [];
			(window as unknown as { replyLengths: number[] }).replyLengths = lengths;
			new MutationObserver(() => {
				const text = document.getElementById('messages-container')?.innerText ?? '';
				if (lengths.at(-1) !== text.length) lengths.push(text.length);
			}).observe(document.body, { subtree: true, childList: true, characterData: true });
		});
		const agentReply = page.waitForRequest((req) => req.url().includes('/api/application/chat_message/'));
		await page.locator('#chat-textarea').fill('请把 good morning 翻译成中文');
		await page.locator('#chat-textarea').press('Enter');
		const request = await agentReply;
		expect(request.headers()['authorization']).toMatch(/^app-/);
		expect(JSON.parse(request.postData() ?? '{}')).toEqual({ message: '请把 good morning 翻译成中文', re_chat: false, stream: true });
		await panel(page).waitFor({ state: 'detached' });

		await page.getByText('我是「翻译助手」', { exact: false }).waitFor();
		await page.waitForURL(/\/c\/[^/]+$/);
		const chatId = new URL(page.url()).pathname.split('/').at(-1) ?? '';
		await sidebar(page).locator(`a[href="/c/${chatId}"]`).waitFor();
		const lengths = await page.evaluate(() => (window as unknown as { replyLengths: number[] }).replyLengths);
		expect(new Set(lengths).size).toBeGreaterThan(5);

		await expect
			.poll(async () => {
				const entry = await backend<{ chat: { messages: { role: string; content: string }[] } }>(token, `/api/v1/chats/${chatId}`);
				return entry.chat.messages.at(-1)?.content ?? '';
			})
			.toContain('我是「翻译助手」');
	});

	it('searches by name or description, ignoring blanks around the query', async () => {
		await openLibrary(page);
		await panel(page).getByRole('tab', { name: '商城' }).click();
		await card(page, '写作助手').waitFor();
		const all = await cardNames(page);
		expect(all).toEqual(expect.arrayContaining(['写作助手', '代码助手', '翻译助手']));

		await panel(page).getByPlaceholder('搜你想要的').fill('  中英互译  ');
		await expect.poll(() => cardNames(page)).toEqual(['翻译助手']);
		await panel(page).getByPlaceholder('搜你想要的').fill('不存在的东西');
		await expect.poll(() => cardNames(page)).toEqual([]);
		await panel(page).getByPlaceholder('搜你想要的').fill('');
		await expect.poll(() => cardNames(page)).toEqual(all);
	});

	it('opens a favourite agent from the sidebar and leaves agent chat with "新对话"', async () => {
		const opened = page.waitForResponse((res) => res.url().endsWith('/chat/open'));
		await sidebar(page).getByRole('button', { name: '翻译助手' }).click();
		expect((await opened).ok()).toBe(true);
		await page.getByPlaceholder('给 翻译助手 发送消息').waitFor();
		await panel(page).waitFor({ state: 'detached' });
		await closeLibrary(page);
		expect(await page.getByPlaceholder('给 翻译助手 发送消息').count()).toBe(0);
		expect(JSON.parse((await page.evaluate(() => localStorage.getItem('UseAgentModel'))) ?? '{}').name).toBe('');
	});
});

describe('agent creation by an administrator', () => {
	let context: BrowserContext;
	let page: Page;

	beforeAll(async () => {
		({ context, page } = await newPage(browser));
		await signInAdmin(page);
	});

	afterAll(async () => {
		await context?.close();
	});

	async function openCreation() {
		await page.getByRole('button', { name: '账号菜单' }).click();
		await page.getByText('创建智能体').click();
		await page.getByRole('region', { name: '创建智能体' }).waitFor();
	}

	it('creates an agent in basic mode that then shows in the open market', async () => {
		await openCreation();
		const form = page.getByRole('region', { name: '创建智能体' });

		await form.getByRole('button', { name: '保存' }).click();
		await page.getByText('请输入智能体名称').waitFor();

		await form.getByPlaceholder('智能体名称').fill('Polyglot Helper');
		await form.getByPlaceholder('应用描述').fill('translates english letters and notes');
		await form.getByPlaceholder('开场白').fill('hello');
		await form.getByRole('button', { name: '办公' }).click();
		const created = page.waitForRequest((req) => req.url().endsWith('/api/v1/agent_manage/add'));
		await form.getByRole('button', { name: '保存' }).dblclick();
		const body = JSON.parse((await created).postData() ?? '{}');
		expect(body).toMatchObject({ name: 'Polyglot Helper', type: 'normal', tag: ['办公'], dialogue_number: 5, version: 'v1.0' });
		await page.getByText('🎉 创建成功：Polyglot Helper').waitFor();
		await form.waitFor({ state: 'detached' });
		await page.waitForTimeout(500);

		// a double click sent one request
		const adds = await page.evaluate(
			() => performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/agent_manage/add')).length
		);
		expect(adds).toBe(1);

		await openLibrary(page);
		await panel(page).getByRole('tab', { name: '商城' }).click();
		await card(page, 'Polyglot Helper').waitFor();
		// the creator's own agent is used directly
		expect(await card(page, 'Polyglot Helper').getByRole('button').innerText()).toBe('使用');

		await panel(page).getByPlaceholder('搜你想要的').fill('  ENGLISH LETTERS ');
		await expect.poll(() => cardNames(page)).toEqual(['Polyglot Helper']);
		await panel(page).getByPlaceholder('搜你想要的').fill('');
	});
});
