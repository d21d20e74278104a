// Rules of the sign-in form, the slide check, the code countdown and the API key dialog.
// Kept out of the components so that they can be checked without a browser.

/** Mainland mobile numbers: 1, then 3–9, then nine more digits. */
const PHONE_PATTERN = /^1[3-9]\d{9}$/;
const CODE_PATTERN = /^\d{6}$/;

export const isValidPhone = (phone: string): boolean => PHONE_PATTERN.test(phone);
export const isValidCode = (code: string): boolean => CODE_PATTERN.test(code);

/** API keys of the inference service are 36 characters; blanks pasted around them are tolerated. */
export const API_KEY_LENGTH = 36;
export const isValidApiKey = (key: string): boolean => key.trim().length === API_KEY_LENGTH;

export const DEFAULT_COUNTDOWN = 60;

/** The server's resend interval replaces the default only when it is a whole number. */
export function countdownMaxFrom(resendInterval: unknown, fallback = DEFAULT_COUNTDOWN): number {
	return typeof resendInterval === 'number' && Number.isInteger(resendInterval) ? resendInterval : fallback;
}

/**
 * Seconds a code requested at `createdAt` (Unix seconds) still blocks a new request, or 0.
 * Rounded up: the server counts from a whole second, so it refuses until the full interval ran.
 */
export function remainingCountdown(createdAt: unknown, countdownMax: number, nowMs = Date.now()): number {
	if (typeof createdAt !== 'number' || !Number.isFinite(createdAt) || createdAt <= 0) return 0;
	const elapsed = nowMs / 1000 - createdAt;
	if (elapsed < 0) return countdownMax; // clock behind the server's: block for the whole interval
	if (elapsed >= countdownMax) return 0;
	return Math.ceil(countdownMax - elapsed);
}

/** The slide check counts a handle stopped this close to the end as having reached it. */
export const SLIDE_TOLERANCE = 5;

export interface SlideTrack {
	sliderWidth: number;
	handleWidth: number;
}

export const slideEnd = ({ sliderWidth, handleWidth }: SlideTrack): number => sliderWidth - handleWidth;

/** Handle position after moving the pointer by `dx` pixels, kept on the track. */
export function moveHandle(position: number, dx: number, track: SlideTrack): number {
	return Math.min(Math.max(position + dx, 0), slideEnd(track));
}

/** Where the handle settles when the slide ends: at the end (passed) or back at the start. */
export function releaseHandle(position: number, track: SlideTrack): { position: number; passed: boolean } {
	const end = slideEnd(track);
	return position >= end - SLIDE_TOLERANCE ? { position: end, passed: true } : { position: 0, passed: false };
}

/** What the API key dialog shows when adding a key failed. A refusal that mentions both
 *  "api_key" and "null" is the backend's way of saying the key belongs to another account. */
export function addApiKeyFailureText(message: string | undefined): string {
	if (message && message.includes('api_key') && message.includes('null')) {
		return '该 API Key 已关联其他账号，无法重复设置';
	}
	return message || '新增失败';
}
