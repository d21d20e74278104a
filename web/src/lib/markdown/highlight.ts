import hljs from 'highlight.js';

/**
 * Highlighted HTML of a code block (escaped by highlight.js), or null when nothing came of it.
 * The fence's language narrows the automatic detection to that language's names.
 */
export function highlightCode(code: string, lang: string): string | null {
	const language = lang ? hljs.getLanguage(lang) : undefined;
	const subset = language ? [lang, ...(language.aliases ?? [])].filter((name) => hljs.getLanguage(name)) : undefined;
	try {
		const result = hljs.highlightAuto(code, subset);
		return result.value || null;
	} catch (error) {
		console.warn('highlighting failed', error);
		return null;
	}
}
