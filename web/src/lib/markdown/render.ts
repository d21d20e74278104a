// Reply Markdown: marked splits a reply into blocks; code blocks are drawn by the code-block
// component, every other block becomes sanitised HTML through the renderer below.
import { Lexer, Marked, type MarkedExtension, type Token, type Tokens } from 'marked';
import { sanitizeHtml } from './sanitize';

export type Block =
	| { kind: 'code'; key: number; raw: string; lang: string; code: string }
	| { kind: 'html'; key: number; raw: string; html: string };

const escapeHtml = (text: string) =>
	text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;');

/**
 * Formulas pass through Markdown untouched, so that the typesetter finds them as written:
 * otherwise "\\(" loses its backslash as an escape and "_" or "*" inside "$...$" turn into
 * emphasis. Delimiters as the typesetter knows them; an unclosed one stays plain text.
 */
const MATH_SPANS = [
	/^\$\$[\s\S]+?\$\$/,
	/^\$(?:\\[\s\S]|[^\\$])+?\$/,
	/^\\\([\s\S]+?\\\)/,
	/^\\\[[\s\S]+?\\\]/,
	// "[ text ](url)" is a link, not a formula.
	/^\[ [\s\S]+? \](?![(\[])/
];

const mathPassThrough: MarkedExtension = {
	extensions: [
		{
			name: 'mathSpan',
			level: 'inline',
			start: (src: string) => src.match(/\$|\\[([]|\[ /)?.index,
			tokenizer(src: string) {
				for (const pattern of MATH_SPANS) {
					const match = pattern.exec(src);
					if (match) return { type: 'mathSpan', raw: match[0] };
				}
				return undefined;
			},
			renderer: (token) => `<span style="color: #000;">${escapeHtml(token.raw)}</span>`
		}
	]
};

const rendering = new Marked(mathPassThrough, {
	gfm: true,
	breaks: true,
	renderer: {
		link({ href, title, tokens }: Tokens.Link) {
			const text = this.parser.parseInline(tokens);
			const titleAttr = title ? ` title="${escapeHtml(title)}"` : '';
			return `<a href="${escapeHtml(href)}"${titleAttr} style="color: #12A0FF;">${text}</a>`;
		},
		codespan({ text }: Tokens.Codespan) {
			// Entities the model wrote itself ("&amp;") are shown as the character they stand for.
			return `<code>${escapeHtml(text).replaceAll('&amp;', '&')}</code>`;
		},
		text(token: Tokens.Text | Tokens.Escape) {
			const inner =
				'tokens' in token && token.tokens
					? this.parser.parseInline(token.tokens)
					: 'escaped' in token && token.escaped
						? token.text
						: escapeHtml(token.text);
			return `<span style="color: #000;">${inner}</span>`;
		}
	}
});

/** Block tokens only: the inline content of each block is lexed again when it is rendered. */
export function lexBlocks(text: string): Token[] {
	return new Lexer({ gfm: true }).blockTokens(text, []);
}

const HTML_CACHE_LIMIT = 4000;
const htmlCache = new Map<string, string>();

/** Sanitised HTML of one non-code block. */
export function parseBlock(raw: string): string {
	return sanitizeHtml(rendering.parse(raw, { async: false }) as string);
}

/** Sanitised HTML of one non-code block, remembered by its raw text. */
export function blockHtml(raw: string): string {
	const hit = htmlCache.get(raw);
	if (hit !== undefined) return hit;
	const html = parseBlock(raw);
	if (htmlCache.size >= HTML_CACHE_LIMIT) htmlCache.delete(htmlCache.keys().next().value as string);
	htmlCache.set(raw, html);
	return html;
}

/** Turns lexed tokens starting at text offset `start` into display blocks (blank runs dropped). */
export function toBlocks(tokens: Token[], start: number, out: Block[] = []): Block[] {
	let offset = start;
	for (const token of tokens) {
		const key = offset;
		offset += token.raw.length;
		if (token.type === 'space') continue;
		if (token.type === 'code') {
			const code = token as Tokens.Code;
			out.push({ kind: 'code', key, raw: token.raw, lang: code.lang ?? '', code: code.text });
		} else {
			out.push({ kind: 'html', key, raw: token.raw, html: blockHtml(token.raw) });
		}
	}
	return out;
}

/** The blocks of a whole text, lexed at once. */
export function renderBlocks(text: string): Block[] {
	return toBlocks(lexBlocks(text.replace(/\r\n?/g, '\n')), 0);
}
