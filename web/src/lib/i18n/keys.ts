// Finds the locale keys that the source code looks up, so a test can check each against zh-CN.

export interface KeyUse {
	key: string;
	file: string;
	line: number;
}

// `$_('key'`, `$_("key"`, `` $_(`key` `` and the same through `get(_)(`.
const CALL = /(?:\$_|\bget\(\s*_\s*\))\(\s*(?:'((?:[^'\\\n]|\\.)*)'|"((?:[^"\\\n]|\\.)*)"|`([^`$\\]*)`)/g;
// Any other string literal, kept only when it reads like a dotted key of a known namespace.
const LITERAL = /'([^'\\\n]*)'|"([^"\\\n]*)"/g;
const KEY_SHAPE = /^[A-Za-z][\w-]*(?:\.[\w-]+)+\.?$/;
const FILE_LIKE = /\.(svelte|ts|js|mjs|json|css|png|svg|jpe?g|html|md|txt|xlsx?|docx?|pdf|csv)$/i;
const CJK = /[\u3400-\u9fff\uf900-\ufaff]/;

/** Keys that are Chinese phrases: no dictionary defines them, the phrase itself is shown. */
export const isPhraseKey = (key: string) => CJK.test(key);

function lineOf(source: string, index: number): number {
	let line = 1;
	for (let i = 0; i < index; i++) if (source.charCodeAt(i) === 10) line++;
	return line;
}

/** Every key used in one source file. `namespaces` are the top-level names of the dictionary. */
export function findKeys(source: string, file: string, namespaces: ReadonlySet<string>): KeyUse[] {
	const uses: KeyUse[] = [];
	const seen = new Set<number>();
	for (const match of source.matchAll(CALL)) {
		const key = match[1] ?? match[2] ?? match[3];
		if (key === undefined) continue;
		// Remember where the key's text starts so that the literal scan below skips it.
		seen.add(match.index! + match[0].length - 1 - key.length);
		uses.push({ key, file, line: lineOf(source, match.index!) });
	}
	for (const match of source.matchAll(LITERAL)) {
		if (seen.has(match.index! + 1)) continue;
		const key = match[1] ?? match[2];
		if (!KEY_SHAPE.test(key) || FILE_LIKE.test(key)) continue;
		if (!namespaces.has(key.slice(0, key.indexOf('.')))) continue;
		uses.push({ key, file, line: lineOf(source, match.index!) });
	}
	return uses;
}

/** Whether a dotted key resolves to a text in a nested dictionary (namespace, groups, key;
 *  a key may itself contain dots, as "prompts.ChatInput." does). */
export function hasKey(dictionary: unknown, key: string): boolean {
	if (!dictionary || typeof dictionary !== 'object') return false;
	const record = dictionary as Record<string, unknown>;
	if (typeof record[key] === 'string') return true;
	const parts = key.split('.');
	for (let i = 1; i < parts.length; i++) {
		const head = parts.slice(0, i).join('.');
		if (head in record && hasKey(record[head], parts.slice(i).join('.'))) return true;
	}
	return false;
}
