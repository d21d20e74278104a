// Sign-in family: session user, phone sign-in with one-time codes, registration.
import { WEBUI_API_BASE_URL } from '$lib/constants';
import type { SessionUser } from '$lib/stores';
import { readItem } from '$lib/utils/storage';
import { readJSON, requestJSON, send, throwDetail } from './http';

export interface CaptchaRecord {
	id?: string;
	created_at?: number;
	resend_interval?: number;
}

/** The session user; throws `detail`, returns null when the service cannot be reached. */
export const getSessionUser = (token: string) =>
	requestJSON<SessionUser | null>(`${WEBUI_API_BASE_URL}/auths/`, {
		token,
		onError: throwDetail,
		unreachable: () => null
	});

export const userLoginPhoneCaptcha = (phone: string, captcha_id: string, captcha_code: string) =>
	requestJSON<CaptchaRecord>(`${WEBUI_API_BASE_URL}/auths/login/phone/captcha`, {
		method: 'POST',
		json: { phone, captcha_id, captcha_code }
	});

export const userLoginPhone = (id: string, phone: string, captcha: string, guestUserId?: string) =>
	requestJSON<SessionUser>(`${WEBUI_API_BASE_URL}/auths/login/phone`, {
		method: 'POST',
		json: guestUserId === undefined ? { id, phone, captcha } : { id, phone, captcha, guestUserId }
	});

/** The slide-check token for a phone number. */
export async function getDragVerifyToken(phone: string): Promise<string> {
	const res = await send(`${WEBUI_API_BASE_URL}/auths/verify-token`, { method: 'POST', json: { phone } });
	const body = await readJSON<{ token?: string; detail?: string }>(res);
	if (!res.ok || !body?.token) throw new Error(body?.detail ?? 'verify-token failed');
	return body.token;
}

/** A made-up phone number: "1" and ten random digits. */
export function randomPhone(): string {
	let digits = '1';
	for (let i = 0; i < 10; i++) digits += Math.floor(Math.random() * 10);
	return digits;
}

/** The still-valid code record for the stored phone (or a made-up number), if any. */
export const getGuestCaptcha = () =>
	requestJSON<CaptchaRecord>(`${WEBUI_API_BASE_URL}/auths/login/phone/captcha/unuse`, {
		method: 'POST',
		json: { phone: readItem('phone') || randomPhone() }
	});

export const userSignUp = (name: string, email: string, password: string) =>
	requestJSON<SessionUser>(`${WEBUI_API_BASE_URL}/auths/signup`, {
		method: 'POST',
		json: { name, email, password },
		onError: throwDetail
	});
