// Every key the code looks up must exist in zh-CN, so that no text shows its key by accident.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import zhCN from './locales/zh-CN.json';
import { findKeys, hasKey, isPhraseKey, type KeyUse } from './keys';

const namespaces = new Set(Object.keys(zhCN));
const srcRoot = join(__dirname, '..', '..');

function sourceFiles(dir: string): string[] {
	return readdirSync(dir).flatMap((name) => {
		const path = join(dir, name);
		if (statSync(path).isDirectory()) return name === 'locales' ? [] : sourceFiles(path);
		// Tests use made-up keys on purpose; the scanner's own comments show example calls.
		if (path === join(__dirname, 'keys.ts')) return [];
		return /\.(svelte|ts|js)$/.test(name) && !/\.spec\.ts$/.test(name) ? [path] : [];
	});
}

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
		const uses: KeyUse[] = sourceFiles(srcRoot).flatMap((file) =>
			findKeys(readFileSync(file, 'utf8'), relative(srcRoot, file), namespaces)
		);
		const missing = uses
			.filter((use) => !isPhraseKey(use.key) && !hasKey(zhCN, use.key))
			.map((use) => `${use.file}:${use.line} ${use.key}`);
		expect(uses.length).toBeGreaterThan(0);
		expect(missing).toEqual([]);
	});
});
