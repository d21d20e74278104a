// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderBlocks } from './render';
import { typesetMath } from './math';

/** Everything in a rendered reply that could run code or navigate the application window. */
function executableParts(root: HTMLElement): string[] {
	const found: string[] = [];
	for (const element of root.querySelectorAll('*')) {
		const tag = element.tagName.toLowerCase();
		// The typesetter's own output carries MathML (and SVG for some symbols); its links are checked below.
		const fromTypesetter = element.closest('.katex') !== null;
		if (['script', 'iframe', 'object', 'embed', 'form', 'style', 'base', 'meta', 'link', 'template'].includes(tag))
			found.push(`<${tag}>`);
		if (['svg', 'math'].includes(tag) && !fromTypesetter) found.push(`<${tag}>`);
		for (const attribute of element.attributes) {
			const name = attribute.name.toLowerCase();
			const value = attribute.value.replace(/[\s\u0000-\u001f]/g, '').toLowerCase();
			if (name.startsWith('on')) found.push(`${tag}[${name}]`);
			if (['href', 'src', 'action', 'formaction', 'xlink:href', 'data'].includes(name)) {
				if (/^(javascript|vbscript):/.test(value)) found.push(`${tag}[${name}=${value}]`);
				if (value.startsWith('data:') && !/^data:image\/(png|gif|jpe?g|webp);/.test(value))
					found.push(`${tag}[${name}=data]`);
			}
			if (name === 'style' && /expression\(|url\(\s*['"]?javascript/i.test(attribute.value)) found.push(`${tag}[style]`);
		}
		if (tag === 'a' && element.hasAttribute('href') && !/^(https?:|mailto:)/i.test(element.getAttribute('href')!))
			found.push(`a[href=${element.getAttribute('href')}]`);
	}
	return found;
}

function render(text: string): HTMLElement {
	const root = document.createElement('div');
	for (const block of renderBlocks(text)) {
		const element = document.createElement('div');
		if (block.kind === 'html') element.innerHTML = block.html;
		root.appendChild(element);
	}
	typesetMath(root);
	return root;
}

const HOSTILE: [string, string][] = [
	['script element', '<script>alert(1)</script>'],
	['script inside a paragraph', 'Hello <script>alert(1)</script> world'],
	['unclosed script', 'Text\n\n<script>alert(1)'],
	['image error handler', '<img src=x onerror="alert(1)">'],
	['inline handler in Markdown text', 'click <b onclick="alert(1)">me</b>'],
	['body onload', '<body onload=alert(1)>'],
	['details ontoggle', '<details open ontoggle=alert(1)>x</details>'],
	['javascript link in Markdown', '[click](javascript:alert(1))'],
	['encoded javascript link', '[click](&#106;avascript:alert(1))'],
	['javascript link as HTML', '<a href="javascript:alert(1)">x</a>'],
	['javascript link with tab', '<a href="java\tscript:alert(1)">x</a>'],
	['autolink to javascript', '<javascript:alert(1)>'],
	['data URL page link', '[x](data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==)'],
	['data URL script', '<script src="data:text/javascript,alert(1)"></script>'],
	['iframe with data URL', '<iframe src="data:text/html,<script>alert(1)</script>"></iframe>'],
	['object with data', '<object data="data:text/html,<script>alert(1)</script>"></object>'],
	['embed', '<embed src="javascript:alert(1)">'],
	['svg onload', '<svg onload=alert(1)><circle r="5"/></svg>'],
	['svg script', '<svg><script>alert(1)</script></svg>'],
	['svg animate href', '<svg><a><animate attributeName="href" to="javascript:alert(1)"/><text y="20">x</text></a></svg>'],
	['svg use with data', '<svg><use href="data:image/svg+xml,<svg id=x onload=alert(1)>"/></svg>'],
	['mathml link', '<math><maction actiontype="statusline" xlink:href="javascript:alert(1)">x</maction></math>'],
	['mathml style escape', '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>'],
	['form with action', '<form action="javascript:alert(1)"><button>go</button></form>'],
	['button formaction', '<button formaction="javascript:alert(1)">go</button>'],
	['meta refresh', '<meta http-equiv="refresh" content="0;url=javascript:alert(1)">'],
	['base href', '<base href="javascript:alert(1)//">'],
	['style element', '<style>body{display:none}</style>'],
	['noscript mutation', '<noscript><p title="</noscript><img src=x onerror=alert(1)>">'],
	['template smuggling', '<template><img src=x onerror=alert(1)></template>'],
	['katex href', '$\\href{javascript:alert(1)}{x}$'],
	['katex url', '$\\url{javascript:alert(1)}$'],
	['katex html class', '$\\htmlData{onclick=alert(1)}{x}$'],
	['image with javascript source', '![x](javascript:alert(1))'],
	['code fence closing into html', '```\ncode\n```\n<img src=x onerror=alert(1)>']
];

describe('hostile reply texts', () => {
	it.each(HOSTILE)('leave nothing executable: %s', (_name, text) => {
		expect(executableParts(render(text))).toEqual([]);
	});

	it('keeps the harmless text around a removed script', () => {
		const root = render('Hello <script>alert(1)</script> world');
		expect(root.textContent).toContain('Hello');
		expect(root.textContent).toContain('world');
	});

	it('keeps style, href and title on safe markup', () => {
		const root = render('<span style="color: red" title="t">x</span> [a](https://a.example "b")');
		expect(root.querySelector('span[title="t"]')?.getAttribute('style')).toBe('color: red');
		expect(root.querySelector('a')?.getAttribute('title')).toBe('b');
	});
});
