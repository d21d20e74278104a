import { describe, expect, it } from 'vitest';
import { dateLocale, sharedDate, tabTitle } from './shared';

describe('tabTitle', () => {
	it.each([
		{ title: '', tab: 'Nuvaro' },
		{ title: undefined, tab: 'Nuvaro' },
		{ title: '短标题', tab: '短标题 | Nuvaro' },
		{ title: 'x'.repeat(30), tab: `${'x'.repeat(30)} | Nuvaro` },
		{ title: '长'.repeat(31), tab: `${'长'.repeat(30)}... | Nuvaro` }
	])('"$title" gives "$tab"', ({ title, tab }) => {
		expect(tabTitle(title, 'Nuvaro')).toBe(tab);
	});
});

describe('sharedDate', () => {
	it.each([
		{ stored: 'zh-CN', locale: 'zh-cn' },
		{ stored: 'en', locale: 'en' },
		{ stored: 'zh-HK', locale: 'zh-hk' },
		{ stored: 'zh-TW', locale: 'zh-cn' },
		{ stored: 'jp', locale: 'zh-cn' },
		{ stored: null, locale: 'zh-cn' }
	])('reads the stored locale $stored as $locale', ({ stored, locale }) => {
		expect(dateLocale(stored)).toBe(locale);
	});

	it('formats a millisecond timestamp as a calendar date, or nothing without one', () => {
		const noon = new Date(2024, 2, 9, 12).getTime();
		expect(sharedDate(noon, 'en')).toBe('2024-03-09');
		expect(sharedDate(undefined, 'en')).toBeNull();
		expect(sharedDate(0, 'en')).toBeNull();
	});
});
