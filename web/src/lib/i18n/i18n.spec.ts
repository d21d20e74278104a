// @vitest-environment jsdom
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { _, FALLBACK_LOCALE, initI18n, locale, registerLocales, storedLocale } from './index';

// Small dictionaries shaped like the real ones: nested namespaces, a group, a dotted key.
const fixtures = {
	'zh-CN': {
		Roles: { Admin: '管理员', Pending: { UnderReview: '审核中' } },
		App: { AccountActivation: '帐户激活待定' },
		setUp: { countdown: '{countdown}秒后重发', broken: '坏的{格式' },
		prompts: { 'ChatInput.': '聊天输入框。' },
		auth: { ERROR_MESSAGES: { ACCESS_PROHIBITED: '您没有访问此资源的权限。' } }
	},
	en: { App: { AccountActivation: 'Account activation pending' }, setUp: { countdown: 'Resend in {countdown}s' } },
	'zh-HK': { App: { AccountActivation: '帳戶激活待定' } },
	'zh-TW': {},
	jp: { App: { AccountActivation: 'アカウントの有効化待ち' } }
};

beforeAll(() => {
	registerLocales(
		Object.fromEntries(Object.entries(fixtures).map(([code, dict]) => [code, async () => ({ default: dict })]))
	);
});

const t = (key: string, values?: Record<string, string | number>) => get(_)(key, values ? { values } : undefined);

describe('lookup chain', () => {
	beforeEach(() => localStorage.clear());

	it('starts in zh-CN when no locale is stored', async () => {
		expect(storedLocale()).toBe(FALLBACK_LOCALE);
		await initI18n();
		expect(get(locale)).toBe('zh-CN');
		expect(t('App.AccountActivation')).toBe('帐户激活待定');
	});

	it('starts with the stored locale', async () => {
		localStorage.setItem('locale', 'en');
		await initI18n();
		expect(get(locale)).toBe('en');
		expect(t('App.AccountActivation')).toBe('Account activation pending');
	});

	it.each([
		['jp', 'App.AccountActivation', 'アカウントの有効化待ち'],
		['jp', 'Roles.Admin', '管理员'],
		['jp', 'Roles.Pending.UnderReview', '审核中'],
		['zh-TW', 'App.AccountActivation', '帐户激活待定'],
		['zh-HK', 'App.AccountActivation', '帳戶激活待定'],
		['en', 'auth.ERROR_MESSAGES.ACCESS_PROHIBITED', '您没有访问此资源的权限。'],
		['en', 'prompts.ChatInput.', '聊天输入框。']
	])('in %s, %s shows %s', async (code, key, text) => {
		await initI18n(code);
		expect(t(key)).toBe(text);
	});

	it.each(['zh-CN', 'en', 'zh-HK', 'zh-TW', 'jp'])('a key no dictionary has shows itself in %s', async (code) => {
		await initI18n(code);
		expect(t('游客登录')).toBe('游客登录');
		expect(t('setUp.noSuchKey')).toBe('setUp.noSuchKey');
	});
});

describe('formatting', () => {
	beforeAll(() => initI18n('zh-CN'));

	it('returns the raw text without values', () => {
		expect(t('setUp.countdown')).toBe('{countdown}秒后重发');
	});

	it('formats with values', () => {
		expect(t('setUp.countdown', { countdown: 42 })).toBe('42秒后重发');
	});

	it('leaves a text that cannot be formatted unformatted', () => {
		expect(t('setUp.broken', { x: 1 })).toBe('坏的{格式');
	});

	it('switches every text when the locale changes', async () => {
		await locale.set('en');
		expect(t('setUp.countdown', { countdown: 3 })).toBe('Resend in 3s');
	});
});
