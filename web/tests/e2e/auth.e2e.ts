// Getting a session every way the product offers: phone and one-time code behind the slide
// check, the guest button, registration and the hand-over from an outside sign-on service.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import zhCN from '../../src/lib/i18n/locales/zh-CN.json';
import { APP_URL, launchBrowser, newPage } from './fixtures';
import {
	backend,
	dragSlider,
	freshPhone,
	handleOffset,
	openSignIn,
	phoneSession,
	recordSignIns,
	requestCode,
	signInWithPhone,
	storedToken,
	waitForCode,
	type SessionRecord
} from './auth-steps';

const ERRORS = zhCN.auth.ERROR_MESSAGES;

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

async function freshPage() {
	({ context, page, errors } = await newPage(browser));
}

const sendButton = () => page.locator('.code-row button');
const signInButton = () => page.getByRole('button', { name: '登录', exact: true });

describe('phone sign-in', () => {
	it('signs in with the code from the outbox after the slide check', async () => {
		await freshPage();
		const bodies = recordSignIns(page);
		const verifyRequests: string[] = [];
		page.on('request', (r) => r.url().endsWith('/auths/verify-token') && verifyRequests.push(r.postData() ?? ''));
		await openSignIn(page);
		const phone = freshPhone();

		await page.locator('#phone').fill('12812345678');
		await page.getByText('手机号码格式不正确').waitFor();
		await page.locator('#phone').fill(phone);
		expect(await page.getByText('手机号码格式不正确').count()).toBe(0);
		expect(await page.evaluate(() => localStorage.getItem('phone'))).toBe(phone);

		// 5 pixels short of the end still counts; 6 does not.
		await dragSlider(page, 154);
		expect(await handleOffset(page)).toBe(0);
		expect(verifyRequests).toHaveLength(0);
		expect(await page.getByText('请拖拽滑块完成验证').count()).toBe(1);
		await dragSlider(page, 155);
		await page.getByText('验证成功', { exact: true }).waitFor();
		expect(await handleOffset(page)).toBe(160);
		expect(verifyRequests.map((body) => JSON.parse(body))).toEqual([{ phone }]);

		// The code can be requested only with the terms accepted.
		expect(await sendButton().isDisabled()).toBe(true);
		await page.locator('#termsAndConditions').check();
		expect(await signInButton().isDisabled()).toBe(true);
		await sendButton().click();
		await page.getByRole('button', { name: /^\d+秒后重发$/ }).waitFor();
		expect(await sendButton().isDisabled()).toBe(true);
		const code = await waitForCode(phone);

		await page.locator('#verification-code').fill('12345');
		await page.getByText('验证码格式不正确').waitFor();
		expect(await signInButton().isDisabled()).toBe(true);
		await page.locator('#verification-code').fill(code);
		expect(await page.getByText('验证码格式不正确').count()).toBe(0);
		// The guest button is offered only while the sign-in button is not usable.
		expect(await page.getByRole('button', { name: '游客登录' }).count()).toBe(0);
		await signInButton().click();
		await page.waitForURL(`${APP_URL}/`);

		const token = await storedToken(page);
		const me = await backend<SessionRecord>('/auths/', { token: token! });
		expect(me.phone).toBe(phone);
		expect(bodies).toHaveLength(1);
		expect(bodies[0]).toMatchObject({ phone, captcha: code });
		expect(bodies[0]).not.toHaveProperty('guestUserId');
	});

	it('shows the typed message when the server refuses the code', async () => {
		await freshPage();
		await openSignIn(page);
		const code = await requestCode(page, freshPhone());
		const wrong = code.replace(/\d$/, (d) => String((Number(d) + 1) % 10));
		await page.locator('#verification-code').fill(wrong);
		await signInButton().click();
		await page.getByText(ERRORS.INVALID_CAPTCHA_MATCH).waitFor();
		expect(page.url()).toBe(`${APP_URL}/auth`);
		expect(await storedToken(page)).toBeNull();
	});

	it('keeps counting down after a reload', async () => {
		await freshPage();
		await openSignIn(page);
		const phone = freshPhone();
		const code = await requestCode(page, phone);
		await page.waitForTimeout(3000);
		await page.reload();
		await page.locator('#phone').waitFor();

		// The number and the running countdown survive; the slide check does not.
		expect(await page.locator('#phone').inputValue()).toBe(phone);
		const label = (await sendButton().textContent())!.trim();
		const seconds = Number(label.match(/^(\d+)秒后重发$/)?.[1]);
		expect(seconds).toBeGreaterThanOrEqual(54);
		expect(seconds).toBeLessThanOrEqual(58);
		expect(await sendButton().isDisabled()).toBe(true);
		expect(await page.getByText('请拖拽滑块完成验证').count()).toBe(1);
		await page.waitForTimeout(2100);
		const later = Number((await sendButton().textContent())!.match(/(\d+)/)?.[1]);
		expect(seconds - later).toBeGreaterThanOrEqual(2);

		// The code from before the reload cannot be used without a new slide check.
		await page.locator('#termsAndConditions').check();
		await page.locator('#verification-code').fill(code);
		await signInButton().click();
		await page.getByText(ERRORS.INVALID_CAPTCHA_EXPIRED).waitFor();
		expect(await storedToken(page)).toBeNull();
	});

	it('shows the typed message when the server refuses to send a code', async () => {
		const phone = freshPhone();
		await phoneSession(phone); // a code was just sent to this number elsewhere
		await freshPage();
		await openSignIn(page);
		await page.locator('#phone').fill(phone);
		await page.locator('#termsAndConditions').check();
		await dragSlider(page, 170);
		await page.getByText('验证成功', { exact: true }).waitFor();
		await sendButton().click();
		await page.getByText(ERRORS.INVALID_CAPTCHA_RESEND_INTERVAL).waitFor();
		expect((await sendButton().textContent())!.trim()).toBe('获取验证码');
	});

	it('hands the kept guest id over in guest mode, and only there', async () => {
		await freshPage();
		const bodies = recordSignIns(page);
		await openSignIn(page);
		await signInWithPhone(page, freshPhone());
		const first = await backend<SessionRecord>('/auths/', { token: (await storedToken(page))! });

		// Signing out keeps the record in `guestuser`; guest mode hands its id over.
		await page.getByLabel('账号菜单').click();
		await page.getByRole('menuitem', { name: '退出登录' }).click();
		await page.waitForURL(`${APP_URL}/auth`);
		await page.getByRole('button', { name: '新账号登录' }).click();
		await page.getByRole('button', { name: '已有账号' }).waitFor();
		await signInWithPhone(page, freshPhone());

		expect(bodies).toHaveLength(2);
		expect(bodies[0]).not.toHaveProperty('guestUserId');
		expect(bodies[1].guestUserId).toBe(first.id);
	});

	it('the guest button registers a guest once the terms are accepted', async () => {
		await freshPage();
		const registrations: string[] = [];
		page.on('request', (r) => r.url().endsWith('/users/auto_register') && registrations.push(r.method()));
		await openSignIn(page);
		const guestButton = page.getByRole('button', { name: '游客登录' });
		expect(await guestButton.isDisabled()).toBe(true);
		await page.locator('#termsAndConditions').check();
		await guestButton.click();
		await page.waitForURL(`${APP_URL}/`);

		expect(registrations).toEqual(['POST']);
		const me = await backend<SessionRecord>('/auths/', { token: (await storedToken(page))! });
		expect(me.phone).toBe('');
	});

	it('opens the agreement texts in a new window', async () => {
		await freshPage();
		await openSignIn(page);
		for (const [name, path, heading] of [
			['《Nuvaro用户协议》', '/agreement/serve', 'Nuvaro用户协议'],
			['《Nuvaro基本功能隐私政策》', '/agreement/privacy', 'Nuvaro基本功能隐私政策']
		]) {
			const [opened] = await Promise.all([context.waitForEvent('page'), page.getByRole('link', { name }).click()]);
			await opened.waitForURL(`${APP_URL}${path}`);
			await opened.getByRole('heading', { level: 1, name: heading }).waitFor();
			await opened.close();
		}
		expect(page.url()).toBe(`${APP_URL}/auth`);
	});
});

describe('registration', () => {
	async function fillRegistration(email: string) {
		await page.goto(`${APP_URL}/manifest.json`);
		await page.evaluate(() => localStorage.setItem('clientID', 'e2e'));
		await page.goto(`${APP_URL}/register`);
		const submit = page.getByRole('button', { name: '注册' });
		await page.getByLabel('姓名').fill('周明');
		await page.getByLabel('邮箱').fill(email);
		await page.locator('#termsAndConditions').check();
		// Every field is needed, even with the terms accepted.
		expect(await submit.isDisabled()).toBe(true);
		await page.getByLabel('密码').fill('correct horse');
		expect(await submit.isDisabled()).toBe(false);
		return submit;
	}

	it('registers, signs in and opens the chat page', async () => {
		await freshPage();
		const submit = await fillRegistration(`zhou.${Date.now()}@example.com`);
		await submit.click();
		await page.getByText('注册成功').waitFor();
		await page.waitForURL(`${APP_URL}/`);
		const me = await backend<SessionRecord>('/auths/', { token: (await storedToken(page))! });
		expect(me.name).toBe('周明');
	});

	it('shows the localised refusal when sign-up is closed', async () => {
		await freshPage();
		// The stand-in cannot close sign-up at run time, so its refusal is played here.
		await page.route('**/api/v1/auths/signup', (route) =>
			route.fulfill({
				status: 403,
				contentType: 'application/json',
				headers: { 'Access-Control-Allow-Origin': '*' },
				body: JSON.stringify({ detail: { type: 'ENABLE_SIGNUP_CLOSED' } })
			})
		);
		const submit = await fillRegistration(`closed.${Date.now()}@example.com`);
		await submit.click();
		await page.getByText(ERRORS.ENABLE_SIGNUP_CLOSED).waitFor();
		expect(page.url()).toBe(`${APP_URL}/register`);
		expect(await storedToken(page)).toBeNull();
	});

	it('shows the server text of a refused registration unchanged', async () => {
		await freshPage();
		const email = `twice.${Date.now()}@example.com`;
		await backend('/auths/signup', { method: 'POST', json: { name: '先来', email, password: 'secret123' } });
		const submit = await fillRegistration(email);
		await submit.click();
		await page.getByText('该邮箱已被注册').waitFor();
		expect(page.url()).toBe(`${APP_URL}/register`);
	});
});

describe('single sign-on', () => {
	it('takes the handed-over token and starts on "/" with the full session user', async () => {
		const session = await phoneSession();
		await backend(`/users/${session.id}/simple-update`, {
			method: 'POST',
			token: session.token,
			json: { name: '单点用户', profile_image_url: '/user.png', phone: session.phone }
		});
		await freshPage();
		await page.goto(`${APP_URL}/sso/login?token=${encodeURIComponent(session.token)}`);
		await page.waitForURL(`${APP_URL}/`);
		expect(await storedToken(page)).toBe(session.token);

		// The token-only record was replaced by the session user: name and phone are known.
		await page.getByLabel('账号菜单').click();
		await page.getByRole('menuitem', { name: /单点用户/ }).waitFor();
		expect(await page.getByRole('menuitem', { name: '退出登录' }).count()).toBe(1);
	});

	it('shows the consent line with the application name', async () => {
		await freshPage();
		await page.goto(`${APP_URL}/sso?app=${encodeURIComponent('协同办公')}&jwt=x`);
		await page.getByText('同意将协同办公账号aa的以下信息授权给Nuvaro').waitFor();
		await page.goto(`${APP_URL}/sso`);
		await page.getByText('同意将账号aa的以下信息授权给Nuvaro').waitFor();
		expect(await storedToken(page)).toBeNull();
	});
});
