import hljs from 'highlight.js';

// A streaming code block is highlighted ahead of the frame that draws it, and drawn again on
// every mount; the result of each text is remembered.
const LIMIT = 200;
const highlighted = new Map<string, string | null>();

/**
 * Highlighted HTML of a code block (escaped by highlight.js), or null when nothing came of it.
 * The fence's language narrows the automatic detection to that language's names.
 */
export function highlightCode(code: string, lang: string): string | null {
	const key = `${lang}\n${code}`;
	const known = highlighted.get(key);
	if (known !== undefined) return known;
	const result = highlightNow(code, lang);
	if (highlighted.size >= LIMIT) highlighted.delete(highlighted.keys().next().value as string);
	highlighted.set(key, result);
	return result;
}

function highlightNow(code: string, lang: string): string | null {
	const language = lang ? hljs.getLanguage(lang) : undefined;
	const subset = language ? [lang, ...(language.aliases ?? [])].filter((name) => hljs.getLanguage(name)) : undefined;
	try {
		return hljs.highlightAuto(code, subset).value || null;
	} catch (error) {
		console.warn('highlighting failed', error);
		return null;
	}
}
