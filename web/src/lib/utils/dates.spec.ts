// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { dayjs, dayjsLocale, storedDayjsLocale } from './dates';

describe('dayjsLocale', () => {
	it.each([
		['zh-CN', 'zh-cn'],
		['en', 'en'],
		['zh-HK', 'zh-hk'],
		['zh-TW', 'zh-cn'],
		['jp', 'zh-cn'],
		['fr', 'zh-cn'],
		[null, 'zh-cn'],
		['', 'zh-cn']
	])('maps %s to %s', (code, expected) => {
		expect(dayjsLocale(code)).toBe(expected);
	});

	it('maps to locales the date library has loaded', () => {
		const hour = dayjs().subtract(1, 'hour');
		expect(hour.locale('zh-cn').fromNow()).toBe('1 小时前');
		expect(hour.locale('zh-hk').fromNow()).toBe('一小時前');
		expect(hour.locale('en').fromNow()).toBe('an hour ago');
	});
});

describe('storedDayjsLocale', () => {
	beforeEach(() => localStorage.clear());
	it('follows the stored locale, zh-cn when none is stored', () => {
		expect(storedDayjsLocale()).toBe('zh-cn');
		localStorage.setItem('locale', 'zh-HK');
		expect(storedDayjsLocale()).toBe('zh-hk');
	});
});
