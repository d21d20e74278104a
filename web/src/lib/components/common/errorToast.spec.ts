import { afterEach, describe, expect, it, vi } from 'vitest';
import { BLACKLIST_RELOAD_MS, endBlacklistedSession, errorText, errorToastAction } from './errorToast';

const translate = vi.fn((key: string) => `«${key}»`);

afterEach(() => {
	translate.mockClear();
	vi.useRealTimers();
	vi.unstubAllGlobals();
});

describe('errorToastAction', () => {
	it.each([
		['a string detail', { detail: '名称已存在' }, { kind: 'toast', text: '名称已存在' }],
		[
			'a typed detail',
			{ detail: { type: 'ACCESS_PROHIBITED' } },
			{ kind: 'toast', text: '«auth.ERROR_MESSAGES.ACCESS_PROHIBITED»' }
		],
		['the blacklisted type', { detail: { type: 'USER_IN_BLACKLISTED_GROUP' } }, { kind: 'endSession' }],
		['no detail', { message: 'x' }, { kind: 'none' }],
		['a network error', new TypeError('Failed to fetch'), { kind: 'none' }],
		['nothing at all', undefined, { kind: 'none' }]
	])('handles %s', (_name, error, expected) => {
		expect(errorToastAction(error, translate)).toEqual(expected);
	});

	it('decides on the blacklisted type before translating anything', () => {
		errorToastAction({ detail: { type: 'USER_IN_BLACKLISTED_GROUP' } }, translate);
		expect(translate).not.toHaveBeenCalled();
	});
});

describe('endBlacklistedSession', () => {
	it('removes the token at once and reloads 3 seconds later', () => {
		vi.useFakeTimers();
		const store = new Map([['token', 't'], ['locale', 'en']]);
		vi.stubGlobal('localStorage', { removeItem: (k: string) => store.delete(k) });
		const reload = vi.fn();
		endBlacklistedSession(reload);
		expect(store.has('token')).toBe(false);
		expect(store.get('locale')).toBe('en');
		vi.advanceTimersByTime(BLACKLIST_RELOAD_MS - 1);
		expect(reload).not.toHaveBeenCalled();
		vi.advanceTimersByTime(1);
		expect(reload).toHaveBeenCalledTimes(1);
	});
});

describe('errorText', () => {
	it.each([
		['a thrown detail string', 'Invalid token', 'Invalid token'],
		['an Error', new Error('游客注册失败'), '游客注册失败'],
		['a thrown typed detail', { type: 'INVALID_PHONE_FORMAT' }, '«auth.ERROR_MESSAGES.INVALID_PHONE_FORMAT»'],
		['a thrown error body', { detail: 'gone' }, 'gone']
	])('gives the toast text for %s', (_name, error, text) => {
		expect(errorText(error, translate)).toBe(text);
	});
});
