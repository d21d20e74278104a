// Steps shared by the sign-in and account flows: reaching the sign-in page, the slide check
// dragged with the mouse, and a phone sign-in with the code from the stand-in's outbox.
import type { Page, Request } from 'playwright-core';
import { APP_URL, BACKEND_URL, lastCodeFor } from './fixtures';

export interface SessionRecord {
	id: string;
	token: string;
	name: string;
	phone: string;
	role: string;
	profile_image_url: string;
}

const usedPhones = new Set<string>();
/** A number no other test of the run has used, so that no resend interval is running for it. */
export function freshPhone(): string {
	for (;;) {
		const phone = `139${String(Math.floor(Math.random() * 1e8)).padStart(8, '0')}`;
		if (!usedPhones.has(phone)) {
			usedPhones.add(phone);
			return phone;
		}
	}
}

/** A request to the stand-in backend from the test itself, failing loudly. */
export async function backend<T>(path: string, init: { method?: string; token?: string; json?: unknown } = {}): Promise<T> {
	const res = await fetch(`${BACKEND_URL}/api/v1${path}`, {
		method: init.method ?? 'GET',
		headers: {
			'Content-Type': 'application/json',
			...(init.token ? { Authorization: `Bearer ${init.token}` } : {})
		},
		body: init.json === undefined ? undefined : JSON.stringify(init.json)
	});
	if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
	return (await res.json()) as T;
}

/** Waits for a code for `phone` other than `previous` in the backend's outbox. */
export async function waitForCode(phone: string, previous?: string): Promise<string> {
	for (let i = 0; i < 100; i++) {
		const code = lastCodeFor(phone);
		if (code && code !== previous) return code;
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
	throw new Error(`no code for ${phone} in the outbox`);
}

/** A phone session made through the backend directly, for tests that are not about signing in. */
export async function phoneSession(phone = freshPhone()): Promise<SessionRecord> {
	const { token: slide } = await backend<{ token: string }>('/auths/verify-token', { method: 'POST', json: { phone } });
	const captcha = await backend<{ id: string }>('/auths/login/phone/captcha', {
		method: 'POST',
		json: { phone, captcha_id: 'drag_captcha', captcha_code: slide }
	});
	const code = await waitForCode(phone);
	return backend<SessionRecord>('/auths/login/phone', { method: 'POST', json: { id: captcha.id, phone, captcha: code } });
}

/** Opens the sign-in page with no session. A stored `clientID` keeps start-up from registering
 *  a guest, which would leave the sign-in page at once. */
export async function openSignIn(page: Page): Promise<void> {
	await page.goto(`${APP_URL}/manifest.json`);
	await page.evaluate(() => {
		localStorage.clear();
		localStorage.setItem('clientID', 'e2e');
	});
	await page.goto(`${APP_URL}/auth`);
	await page.locator('#phone').waitFor();
}

/** Drags the slide-check handle `distance` pixels to the right with the mouse and lets go. */
export async function dragSlider(page: Page, distance: number): Promise<void> {
	const box = await page.getByTestId('slide-handle').boundingBox();
	if (!box) throw new Error('slide handle not visible');
	// Whole pixels, so that the pointer moves by exactly `distance`.
	const x = Math.round(box.x + box.width / 2);
	const y = Math.round(box.y + box.height / 2);
	await page.mouse.move(x, y);
	await page.mouse.down();
	await page.mouse.move(x + distance, y, { steps: 10 });
	await page.mouse.up();
}

/** The settled offset of the handle on its track, in pixels. */
export async function handleOffset(page: Page): Promise<number> {
	await page.waitForTimeout(300); // the handle eases into place
	const track = await page.getByTestId('slide-track').boundingBox();
	const handle = await page.getByTestId('slide-handle').boundingBox();
	return Math.round(handle!.x - track!.x);
}

/** Body of every phone sign-in request the page sends. */
export function recordSignIns(page: Page): Record<string, unknown>[] {
	const bodies: Record<string, unknown>[] = [];
	page.on('request', (request: Request) => {
		if (request.method() === 'POST' && request.url().endsWith('/api/v1/auths/login/phone')) {
			bodies.push(JSON.parse(request.postData() ?? '{}'));
		}
	});
	return bodies;
}

/** Fills the phone form on the sign-in page and requests a code; returns the code sent. */
export async function requestCode(page: Page, phone: string): Promise<string> {
	const previous = lastCodeFor(phone);
	await page.locator('#phone').fill(phone);
	const terms = page.locator('#termsAndConditions');
	if (!(await terms.isChecked())) await terms.check();
	await dragSlider(page, 170);
	await page.getByText('验证成功', { exact: true }).waitFor();
	await page.getByRole('button', { name: '获取验证码' }).click();
	return waitForCode(phone, previous);
}

/** A whole phone sign-in through the page, ending on the chat page. */
export async function signInWithPhone(page: Page, phone: string): Promise<void> {
	const code = await requestCode(page, phone);
	await page.locator('#verification-code').fill(code);
	await page.getByRole('button', { name: '登录', exact: true }).click();
	await page.waitForURL(`${APP_URL}/`);
}

export const storedToken = (page: Page) => page.evaluate(() => localStorage.getItem('token'));
