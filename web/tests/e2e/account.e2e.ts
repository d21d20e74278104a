// The top bar's account menu: entries by role and phone, the API key dialog, the profile
// dialog with a cropped picture, and sign-out.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page, Route } from 'playwright-core';
import { APP_URL, launchBrowser, newPage } from './fixtures';
import { backend, phoneSession, storedToken, type SessionRecord } from './auth-steps';

let browser: Browser;
let context: BrowserContext;
let page: Page;
let errors: string[];

beforeAll(async () => {
	browser = await launchBrowser();
});
afterAll(async () => {
	await browser?.close();
});
afterEach(async () => {
	expect(errors, 'no uncaught page errors').toEqual([]);
	await context?.close();
});

/** The chat page with a stored token (a fresh guest when none is given). */
async function openAs(session?: SessionRecord): Promise<void> {
	({ context, page, errors } = await newPage(browser));
	if (session) {
		await page.goto(`${APP_URL}/manifest.json`);
		await page.evaluate((token) => localStorage.setItem('token', token), session.token);
	}
	await page.goto(`${APP_URL}/`);
	await page.getByLabel('账号菜单').waitFor();
}

async function openMenu() {
	await page.getByLabel('账号菜单').click();
	await page.getByRole('menu').waitFor();
}

const menuEntries = () => page.getByRole('menuitem').allTextContents();
const key = (seed: string) => seed.repeat(36).slice(0, 36);

/** Holds answers of the API key requests until released, so that busy states can be seen. */
async function holdApiKeyAnswers() {
	let release: () => void = () => {};
	let held = new Promise<void>((resolve) => (release = resolve));
	const bodies: { method: string; body: string | null }[] = [];
	await page.route('**/api/v1/users/*/apikey', async (route: Route) => {
		const request = route.request();
		if (request.method() === 'GET') return route.continue();
		bodies.push({ method: request.method(), body: request.postData() });
		// Take the gate now: release() swaps in a new one, possibly before the fetch below ends.
		const gate = held;
		const response = await route.fetch();
		await gate;
		await route.fulfill({ response });
	});
	return {
		bodies,
		release() {
			release();
			held = new Promise<void>((resolve) => (release = resolve));
		}
	};
}

describe('account menu', () => {
	it('offers a guest sign-in and a phone user sign-out', async () => {
		await openAs();
		await openMenu();
		const guestEntries = await menuEntries();
		expect(guestEntries.map((e) => e.trim())).toEqual(expect.arrayContaining(['API KEY管理', '登录账号']));
		expect(guestEntries.join()).not.toContain('退出登录');
		expect(guestEntries.join()).not.toContain('创建智能体');
		await context.close();

		await openAs(await phoneSession());
		await openMenu();
		const userEntries = (await menuEntries()).join();
		expect(userEntries).toContain('退出登录');
		expect(userEntries).not.toContain('登录账号');
		expect(userEntries).not.toContain('创建智能体');
	});

	it.each([
		['admin', true],
		['superadmin', false]
	])('shows agent creation to role %s: %s', async (role, shown) => {
		const session = await phoneSession();
		({ context, page, errors } = await newPage(browser));
		// The stand-in makes only its configured administrator an admin; the role is set here.
		await page.route('**/api/v1/auths/', async (route) => {
			const response = await route.fetch();
			await route.fulfill({ response, json: { ...(await response.json()), role } });
		});
		await page.goto(`${APP_URL}/manifest.json`);
		await page.evaluate((token) => localStorage.setItem('token', token), session.token);
		await page.goto(`${APP_URL}/`);
		await openMenu();
		expect((await menuEntries()).join().includes('创建智能体')).toBe(shown);
	});

	it('brings back the hidden left column', async () => {
		await openAs();
		expect(await page.getByLabel('打开左边栏').count()).toBe(0);
		await page.getByLabel('隐藏左边栏').click();
		await page.getByLabel('打开左边栏').click();
		await page.getByLabel('隐藏左边栏').waitFor();
		expect(await page.getByLabel('打开左边栏').count()).toBe(0);
	});

	it('closes when clicking elsewhere', async () => {
		await openAs();
		await openMenu();
		await page.mouse.click(640, 400);
		expect(await page.getByRole('menu').count()).toBe(0);
	});
});

describe('sign-out', () => {
	it('a phone user signs out to the sign-in page with local storage empty', async () => {
		await openAs(await phoneSession());
		expect(await page.evaluate(() => localStorage.length)).toBeGreaterThan(0);
		await openMenu();
		await page.getByRole('menuitem', { name: '退出登录' }).click();
		await page.waitForURL(`${APP_URL}/auth`);
		await page.locator('#phone').waitFor();
		expect(await page.evaluate(() => localStorage.length)).toBe(0);
	});

	it('a guest goes to the sign-in page with local storage empty', async () => {
		await openAs();
		await openMenu();
		await page.getByRole('menuitem', { name: '登录账号' }).click();
		await page.waitForURL(`${APP_URL}/auth`);
		await page.locator('#phone').waitFor();
		expect(await page.evaluate(() => localStorage.length)).toBe(0);
	});
});

describe('API key dialog', () => {
	const input = () => page.getByPlaceholder('请输入 API Key');
	const dialog = () => page.getByRole('dialog', { name: 'API Key 管理' });

	async function openDialog() {
		await openMenu();
		await page.getByRole('menuitem', { name: 'API KEY管理' }).click();
		await dialog().waitFor();
		await page.waitForFunction(() => !document.querySelector<HTMLInputElement>('[placeholder="请输入 API Key"]')?.disabled);
	}

	it('checks the trimmed length, sends the untrimmed text and shows each busy state', async () => {
		const session = await phoneSession();
		await openAs(session);
		const answers = await holdApiKeyAnswers();
		await openDialog();
		expect(await dialog().getByText('注：仅支持Tessaly大模型推理 API Key').count()).toBe(1);
		expect(await dialog().getByRole('link', { name: '《如何获取 API Key》' }).getAttribute('href')).toMatch(
			/\/how-to-get-api-key$/
		);

		await dialog().getByRole('button', { name: '应用' }).click();
		await dialog().getByText('请输入 API Key', { exact: true }).waitFor();
		await input().fill(`  ${key('a1b2c').slice(0, 35)}  `);
		await dialog().getByRole('button', { name: '应用' }).click();
		await dialog().getByText('无效的 API Key').waitFor();
		expect(answers.bodies).toEqual([]);

		// 36 characters inside blanks are valid; the blanks go along.
		const first = ` ${key('k3y')} `;
		await input().fill(first);
		await dialog().getByRole('button', { name: '应用' }).click();
		await dialog().getByRole('button', { name: '新增中...' }).waitFor();
		expect(await dialog().getByRole('button', { name: '新增中...' }).isDisabled()).toBe(true);
		answers.release();
		await page.getByText('API Key 新增成功').waitFor();
		await dialog().waitFor({ state: 'detached' });
		// The chat page hears of the new key and says it is ready.
		await page.getByText(/API Key 已配置好/).waitFor();
		expect(answers.bodies).toEqual([{ method: 'POST', body: JSON.stringify({ api_key: first }) }]);
		expect((await backend<{ api_key: string }>(`/users/${session.id}/apikey`, { token: session.token })).api_key).toBe(
			first.trim()
		);

		// With a key saved the dialog offers change and delete.
		await openDialog();
		expect(await input().inputValue()).toBe(first.trim());
		await input().fill(key('z9x8'));
		await dialog().getByRole('button', { name: '修改' }).click();
		await dialog().getByRole('button', { name: '修改中...' }).waitFor();
		expect(await dialog().getByRole('button', { name: '删除' }).isDisabled()).toBe(true);
		answers.release();
		await page.getByText('API Key 修改成功').waitFor();
		await dialog().waitFor({ state: 'detached' });

		await openDialog();
		await dialog().getByRole('button', { name: '删除' }).click();
		await dialog().getByRole('button', { name: '删除中...' }).waitFor();
		answers.release();
		await page.getByText('API Key 删除成功').waitFor();
		await dialog().getByRole('button', { name: '应用' }).waitFor();
		expect(await input().inputValue()).toBe('');
		expect((await backend<{ api_key: string }>(`/users/${session.id}/apikey`, { token: session.token })).api_key).toBe('');
	});

	it('explains that a key linked to another account cannot be set again', async () => {
		const owner = await phoneSession();
		const taken = key('dup1');
		await backend(`/users/${owner.id}/apikey`, { method: 'POST', token: owner.token, json: { api_key: taken } });
		await openAs(await phoneSession());
		await openDialog();
		await input().fill(taken);
		await dialog().getByRole('button', { name: '应用' }).click();
		await dialog().getByText('该 API Key 已关联其他账号，无法重复设置').waitFor();
		expect(await dialog().isVisible()).toBe(true);
	});

	it('shows and hides the key', async () => {
		await openAs();
		await openDialog();
		await input().fill(key('q'));
		expect(await input().getAttribute('type')).toBe('password');
		await dialog().getByRole('button', { name: '显示 API Key' }).click();
		expect(await input().getAttribute('type')).toBe('text');
		await dialog().getByRole('button', { name: '隐藏 API Key' }).click();
		expect(await input().getAttribute('type')).toBe('password');
	});
});

describe('profile dialog', () => {
	/** A 64x48 PNG drawn in the page, as a picture a person might choose. */
	async function samplePng(): Promise<Buffer> {
		const base64 = await page.evaluate(() => {
			const canvas = document.createElement('canvas');
			canvas.width = 64;
			canvas.height = 48;
			const context = canvas.getContext('2d')!;
			context.fillStyle = '#12a0ff';
			context.fillRect(0, 0, 64, 48);
			return canvas.toDataURL('image/png').split(',')[1];
		});
		return Buffer.from(base64, 'base64');
	}

	it('saves the name and a cropped picture, keeping the old phone', async () => {
		const session = await phoneSession();
		await openAs(session);
		const saves: Record<string, string>[] = [];
		page.on('request', (r) => r.url().endsWith('/simple-update') && saves.push(JSON.parse(r.postData() ?? '{}')));
		const uploads: string[] = [];
		page.on('request', (r) => r.url().endsWith('/utils/gravatar/upload') && uploads.push(r.headers()['content-type'] ?? ''));

		await openMenu();
		await page.getByRole('menuitem', { name: new RegExp(session.name) }).click();
		const dialog = page.getByRole('dialog', { name: '个人资料' });
		await dialog.waitFor();
		expect(await dialog.getByLabel('旧手机号码').inputValue()).toBe(session.phone);

		await dialog.getByLabel('新手机号码').fill('1281234');
		await dialog.getByText('手机号码格式不正确').waitFor();
		await dialog.getByLabel('新手机号码').fill('');

		const [chooser] = await Promise.all([page.waitForEvent('filechooser'), dialog.getByLabel('更换头像').click()]);
		await chooser.setFiles({ name: 'me.png', mimeType: 'image/png', buffer: await samplePng() });
		await dialog.getByRole('button', { name: '确定' }).click();
		await dialog.getByLabel('新手机号码').waitFor();
		expect(uploads).toHaveLength(1);
		expect(uploads[0]).toContain('multipart/form-data');

		await dialog.getByLabel('用户名').fill('新名字');
		await dialog.getByRole('button', { name: '保存' }).click();
		await page.getByText('修改成功').waitFor();
		await dialog.waitFor({ state: 'detached' });

		expect(saves).toHaveLength(1);
		expect(saves[0].name).toBe('新名字');
		expect(saves[0].phone).toBe(session.phone);
		expect(saves[0].profile_image_url).not.toBe('/user.png');
		const me = await backend<SessionRecord>('/auths/', { token: (await storedToken(page))! });
		expect(me.name).toBe('新名字');
		expect(me.profile_image_url).toBe(saves[0].profile_image_url);

		// The bar shows the saved values at once.
		expect(await page.locator('[aria-label="账号菜单"] img').getAttribute('src')).toBe(saves[0].profile_image_url);
		await openMenu();
		await page.getByRole('menuitem', { name: /新名字/ }).waitFor();
	});
});
