// Start-up against the stand-in backend: session restore, guest registration, failures, and
// how many requests reach the backend before the first page is drawn.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { APP_URL, BACKEND_URL, launchBrowser, newPage } from './fixtures';

let browser: Browser;
beforeAll(async () => {
	browser = await launchBrowser();
});
afterAll(async () => {
	await browser?.close();
});

interface Started {
	context: BrowserContext;
	page: Page;
	errors: string[];
	/** Backend requests the application made, in order, with whether the first page was drawn. */
	requests: () => Promise<{ url: string; afterStart: boolean }[]>;
}

/**
 * A fresh browser with `storage` put into local storage before the application's first start
 * only (a reload later keeps whatever the application left there).
 */
async function start(path: string, storage: Record<string, string> = {}, prepare?: (page: Page) => Promise<unknown>): Promise<Started> {
	const { context, page, errors } = await newPage(browser);
	await context.addInitScript(
		({ storage, backend }) => {
			if (!sessionStorage.getItem('e2e-seeded')) {
				sessionStorage.setItem('e2e-seeded', '1');
				for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
			}
			// Every request of the application goes through fetch: note each one to the backend,
			// and whether the root layout had already drawn the first page.
			const log: { url: string; afterStart: boolean }[] = [];
			(window as unknown as { __backendRequests: typeof log }).__backendRequests = log;
			const original = window.fetch.bind(window);
			window.fetch = (input, init) => {
				const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
				if (url.startsWith(backend))
					log.push({ url: url.slice(backend.length), afterStart: document.documentElement.dataset.started === 'true' });
				return original(input, init);
			};
		},
		{ storage, backend: BACKEND_URL }
	);
	if (prepare) await prepare(page);
	await page.goto(APP_URL + path);
	return {
		context,
		page,
		errors,
		requests: () => page.evaluate(() => (window as unknown as { __backendRequests: { url: string; afterStart: boolean }[] }).__backendRequests)
	};
}

const started = (page: Page) => page.waitForFunction(() => document.documentElement.dataset.started === 'true');
const beforeFirstPage = async (s: Started) => (await s.requests()).filter((r) => !r.afterStart).map((r) => r.url);

async function registerGuest(): Promise<{ token: string; id: string }> {
	const res = await fetch(`${BACKEND_URL}/api/v1/users/auto_register`, {
		method: 'POST',
		headers: { 'Content-Type': 'application/json' }
	});
	expect(res.ok).toBe(true);
	return res.json();
}

describe('start-up', () => {
	it('registers a guest on a first start with empty storage and shows the new-chat page', async () => {
		const s = await start('/');
		await started(s.page);
		await s.page.locator('#chat-textarea').waitFor();
		expect(new URL(s.page.url()).pathname).toBe('/');
		const token = await s.page.evaluate(() => localStorage.getItem('token'));
		expect(token).toMatch(/\S{8,}/);
		expect(await beforeFirstPage(s)).toEqual(['/api/config', '/api/v1/users/auto_register']);

		// The stored token is a working session: the backend knows it.
		const res = await fetch(`${BACKEND_URL}/api/v1/auths/`, { headers: { Authorization: `Bearer ${token}` } });
		expect(res.status).toBe(200);
		expect(s.errors).toEqual([]);
		await s.context.close();
	});

	it('sends exactly two requests before the first page when a valid token is stored', async () => {
		const guest = await registerGuest();
		const s = await start('/', { token: guest.token });
		await started(s.page);
		await s.page.locator('#chat-textarea').waitFor();
		expect(await beforeFirstPage(s)).toEqual(['/api/config', '/api/v1/auths/']);
		expect(await s.page.evaluate(() => localStorage.getItem('token'))).toBe(guest.token);
		await s.context.close();
	});

	it('removes a rejected token and ends on the sign-in page', async () => {
		const s = await start('/', { token: 'not-a-session-token' });
		await s.page.waitForURL((url) => url.pathname === '/auth');
		expect(await s.page.evaluate(() => localStorage.getItem('token'))).toBeNull();
		// The server's reason is shown in a toast.
		await s.page.locator('[data-sonner-toast]').first().waitFor();
		// Start-up's own two requests; the sign-in page's loader may follow them, no guest is registered.
		const urls = (await s.requests()).map((r) => r.url);
		expect(urls.slice(0, 2)).toEqual(['/api/config', '/api/v1/auths/']);
		expect(urls).not.toContain('/api/v1/users/auto_register');
		await s.context.close();
	});

	it('neither registers a guest nor opens the application with only a clientID stored', async () => {
		const s = await start('/', { clientID: 'desk-42' });
		await s.page.waitForURL((url) => url.pathname === '/auth');
		expect((await s.requests()).map((r) => r.url)).not.toContain('/api/v1/users/auto_register');
		expect(await s.page.evaluate(() => localStorage.getItem('token'))).toBeNull();
		await s.context.close();
	});

	it('shows the backend error page when the backend cannot be reached', async () => {
		const s = await start('/', {}, (page) =>
			page.route(`${BACKEND_URL}/**`, (route) => route.abort('connectionrefused'))
		);
		await s.page.waitForURL((url) => url.pathname === '/error');
		await s.page.getByRole('heading', { name: '需要后端支持' }).waitFor();
		expect(await s.page.evaluate(() => localStorage.getItem('token'))).toBeNull();
		await s.context.close();
	});

	it.each(['/agreement/privacy', '/sso?app=Demo'])('sends no request when starting at %s', async (path) => {
		const s = await start(path);
		await started(s.page);
		// Give a late start-up request the chance to show up.
		await s.page.waitForTimeout(500);
		expect(new URL(s.page.url()).pathname).toBe(path.split('?')[0]);
		expect(await s.requests()).toEqual([]);
		await s.context.close();
	});

	it('shows a pending user only the activation screen', async () => {
		const s = await start('/', { token: 'pending-user-token' }, (page) =>
			page.route(`${BACKEND_URL}/api/v1/auths/`, (route) =>
				route.fulfill({
					status: 200,
					contentType: 'application/json',
					headers: { 'Access-Control-Allow-Origin': '*' },
					body: JSON.stringify({ id: 'p1', name: '待审核用户', role: 'pending', token: 'pending-user-token' })
				})
			)
		);
		await s.page.getByRole('heading', { name: '帐户激活待定' }).waitFor();
		await s.page.getByRole('button', { name: '再次检查' }).waitFor();
		expect(await s.page.locator('#chat-textarea').count()).toBe(0);

		await s.page.getByRole('button', { name: '退出登录' }).click();
		await s.page.waitForURL((url) => url.pathname === '/auth');
		expect(await s.page.evaluate(() => localStorage.getItem('token'))).toBeNull();
		await s.context.close();
	});

	it('restores settings, ignoring a stored value that is not JSON, and stores the light theme', async () => {
		const guest = await registerGuest();
		const s = await start('/', { token: guest.token, settings: '{"models": [', theme: 'dark' });
		await s.page.locator('#chat-textarea').waitFor();
		expect(await s.page.evaluate(() => localStorage.getItem('theme'))).toBe('light');
		expect(s.errors).toEqual([]);
		await s.context.close();
	});
});
