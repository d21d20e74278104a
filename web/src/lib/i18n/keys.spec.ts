// Every key the code looks up must exist in zh-CN, so that no text shows its key by accident.
import { describe, expect, it } from 'vitest';
import zhCN from './locales/zh-CN.json';
import { findKeys, hasKey, isPhraseKey, type KeyUse } from './keys';

const namespaces = new Set(Object.keys(zhCN));
// Every source file as text. Tests use made-up keys on purpose, and the scanner's own comments
// show example calls.
const sources = import.meta.glob<string>(
	['/src/**/*.{ts,js,svelte}', '!/src/**/*.spec.ts', '!/src/lib/i18n/keys.ts', '!/src/lib/i18n/locales/**'],
	{ query: '?raw', import: 'default', eager: true }
);

describe('key scanner', () => {
	const ns = new Set(['setUp', 'auth', 'App']);
	it('finds calls, template keys and key-shaped literals of known namespaces', () => {
		const source = [
			`{$_('auth.signIn')} {$_("setUp.Loading", { values: {} })}`,
			'const t = get(_)(`App.Close`);',
			"const sources = [{ title: 'setUp.intranetSearch' }];",
			"import x from './App.svelte'; const url = 'www.example.com'; const y = 'other.key';",
			"{$_(`auth.ERROR_MESSAGES.${type}`)} {$_('游客登录')}"
		].join('\n');
		expect(findKeys(source, 'f', ns).map((u) => [u.key, u.line])).toEqual([
			['auth.signIn', 1],
			['setUp.Loading', 1],
			['App.Close', 2],
			['游客登录', 5],
			['setUp.intranetSearch', 3]
		]);
	});

	it.each([
		['auth.ERROR_MESSAGES.ACCESS_PROHIBITED', true],
		['Roles.Pending.UnderReview', true],
		['prompts.ChatInput.', true],
		['auth.ERROR_MESSAGES', false],
		['auth.nothing', false],
		['nothing', false]
	])('resolves %s: %s', (key, expected) => {
		const dict = {
			auth: { ERROR_MESSAGES: { ACCESS_PROHIBITED: 'x' } },
			Roles: { 'Pending.UnderReview': 'y' },
			prompts: { 'ChatInput.': 'z' }
		};
		expect(hasKey(dict, key)).toBe(expected);
	});

	it('excepts only Chinese-phrase keys', () => {
		expect([isPhraseKey('游客登录'), isPhraseKey('注册'), isPhraseKey('auth.signIn')]).toEqual([true, true, false]);
	});
});

describe('zh-CN dictionary', () => {
	it('holds every key the code looks up', () => {
		const uses: KeyUse[] = Object.entries(sources).flatMap(([file, source]) => findKeys(source, file, namespaces));
		const missing = uses
			.filter((use) => !isPhraseKey(use.key) && !hasKey(zhCN, use.key))
			.map((use) => `${use.file}:${use.line} ${use.key}`);
		expect(uses.length).toBeGreaterThan(0);
		expect(missing).toEqual([]);
	});
});
