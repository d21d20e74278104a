// The chat page's sidebar (logo, new chat, favourite agents, chat history) and the notice that
// takes away the chats an earlier client left in the web view's database.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { APP_URL, BACKEND_URL, launchBrowser, newPage } from './fixtures';

let browser: Browser;

beforeAll(async () => {
	browser = await launchBrowser();
});

afterAll(async () => {
	await browser?.close();
});

/** A fresh profile on the chat page, signed in as a new guest. */
async function freshChatPage() {
	const opened = await newPage(browser);
	await opened.page.goto(APP_URL);
	await opened.page.locator('#chat-textarea').waitFor();
	const token = (await opened.page.evaluate(() => localStorage.getItem('token'))) ?? '';
	return { ...opened, token };
}

async function createChat(token: string, title: string) {
	const res = await fetch(`${BACKEND_URL}/api/v1/chats/new`, {
		method: 'POST',
		headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
		body: JSON.stringify({ chat: { title, models: [], messages: [], history: { messages: {}, currentId: null }, timestamp: Date.now() } })
	});
	expect(res.ok).toBe(true);
	return ((await res.json()) as { id: string }).id;
}

const sidebar = (page: Page) => page.getByRole('complementary', { name: '侧边栏' });

describe('sidebar', () => {
	it('shows the logo, the favourite section and an empty history for a new user', async () => {
		const { context, page } = await freshChatPage();
		const config = await (await fetch(`${BACKEND_URL}/api/config`)).json();
		const logoName = config.logo?.name ?? config.name;
		await sidebar(page).getByText('暂无历史对话').waitFor();
		expect(await sidebar(page).getByRole('link', { name: logoName }).count()).toBeGreaterThan(0);
		expect(await sidebar(page).getByText('我的智能体').count()).toBe(1);
		expect(await sidebar(page).getByRole('button', { name: '更多' }).count()).toBe(1);
		await context.close();
	});

	it('lists the chats, names an untitled one "新的对话" and marks the open one', async () => {
		const { context, page, token } = await freshChatPage();
		const named = await createChat(token, '旅行计划');
		await createChat(token, '');
		await page.reload();
		await sidebar(page).getByRole('link', { name: '旅行计划' }).waitFor();
		expect(await sidebar(page).getByRole('link', { name: '新的对话' }).count()).toBe(1);
		expect(await sidebar(page).getByText('暂无历史对话').count()).toBe(0);

		await sidebar(page).getByRole('link', { name: '旅行计划' }).click();
		await page.waitForURL(`${APP_URL}/c/${named}`);
		await sidebar(page).locator('a[aria-current="page"]', { hasText: '旅行计划' }).waitFor();

		await sidebar(page).getByRole('button', { name: '新对话' }).click();
		await page.waitForURL(`${APP_URL}/`);
		expect(await sidebar(page).locator('a[aria-current="page"]').count()).toBe(0);
		await context.close();
	});

	it('hides and shows again from the top bar', async () => {
		const { context, page } = await freshChatPage();
		await sidebar(page).getByRole('button', { name: '隐藏左边栏' }).click();
		await sidebar(page).waitFor({ state: 'detached' });
		await page.getByRole('button', { name: '打开左边栏' }).click();
		await sidebar(page).getByText('我的智能体').waitFor();
		expect(await sidebar(page).count()).toBe(1);
		await context.close();
	});
});

describe("earlier client's chats", () => {
	const records = [
		{ id: 'old-1', title: '最早的会话', timestamp: 1600000000000, chat: { messages: [] } },
		{ id: 'old-2', title: '较新的会话', timestamp: 1700000000000, chat: { messages: [] } }
	];

	/** Leaves the earlier client's database on the application origin before the app starts. */
	async function leaveDatabase(page: Page, rows: typeof records) {
		await page.goto(`${APP_URL}/manifest.json`);
		await page.evaluate(
			(rows) =>
				new Promise<void>((resolve, reject) => {
					const request = indexedDB.open('Chats', 1);
					request.onupgradeneeded = () => {
						request.result.createObjectStore('chats', { keyPath: 'id' }).createIndex('timestamp', 'timestamp');
					};
					request.onerror = () => reject(request.error);
					request.onsuccess = () => {
						const db = request.result;
						const tx = db.transaction('chats', 'readwrite');
						for (const row of rows) tx.objectStore('chats').put(row);
						tx.oncomplete = () => {
							db.close();
							resolve();
						};
					};
				}),
			rows
		);
	}

	const databaseNames = (page: Page) =>
		page.evaluate(async () => (await indexedDB.databases()).map((db) => db.name));

	it('offers the records, exports them newest first and deletes the database', async () => {
		const { context, page } = await newPage(browser);
		await leaveDatabase(page, records);
		await page.goto(APP_URL);
		await page.getByText('重要更新').waitFor();
		expect(await page.getByText('会话记录存储需要您的确认').count()).toBe(1);

		const [download] = await Promise.all([
			page.waitForEvent('download'),
			page.getByRole('button', { name: '下载并删除' }).click()
		]);
		expect(download.suggestedFilename()).toMatch(/^chat-export-\d{13}\.json$/);
		const saved = JSON.parse(readFileSync((await download.path()) as string, 'utf8'));
		expect(saved.map((row: { id: string }) => row.id)).toEqual(['old-2', 'old-1']);

		await page.getByText('重要更新').waitFor({ state: 'detached' });
		await expect.poll(() => databaseNames(page)).not.toContain('Chats');
		await page.reload();
		await page.locator('#chat-textarea').waitFor();
		expect(await page.getByText('重要更新').count()).toBe(0);
		await context.close();
	});

	it('"关闭" only hides the notice, which comes back at the next start', async () => {
		const { context, page } = await newPage(browser);
		await leaveDatabase(page, records);
		await page.goto(APP_URL);
		await page.getByRole('button', { name: '关闭' }).click();
		await page.getByText('重要更新').waitFor({ state: 'detached' });
		expect(await databaseNames(page)).toContain('Chats');
		await page.reload();
		await page.getByText('重要更新').waitFor();
		expect(await page.getByText('重要更新').count()).toBe(1);
		await context.close();
	});

	it('deletes an empty database without a notice', async () => {
		const { context, page } = await newPage(browser);
		await leaveDatabase(page, []);
		expect(await databaseNames(page)).toContain('Chats');
		await page.goto(APP_URL);
		await page.locator('#chat-textarea').waitFor();
		await expect.poll(() => databaseNames(page)).not.toContain('Chats');
		expect(await page.getByText('重要更新').count()).toBe(0);
		await context.close();
	});
});
