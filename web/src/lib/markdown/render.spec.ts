// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderBlocks, type Block } from './render';
import { typesetMath } from './math';

function htmlOf(blocks: Block[]): HTMLElement {
	const root = document.createElement('div');
	for (const block of blocks) {
		const element = document.createElement('div');
		if (block.kind === 'html') element.innerHTML = block.html;
		else element.textContent = block.code;
		root.appendChild(element);
	}
	return root;
}

describe('renderBlocks', () => {
	it('puts a fenced code block between the two paragraphs around it', () => {
		const blocks = renderBlocks('Before the code.\n\n```python\nprint("hi")\n```\n\nAfter the code.');
		expect(blocks.map((b) => b.kind)).toEqual(['html', 'code', 'html']);
		expect(blocks[1]).toMatchObject({ lang: 'python', code: 'print("hi")' });
		expect(htmlOf([blocks[0]]).textContent?.trim()).toBe('Before the code.');
		expect(htmlOf([blocks[2]]).textContent?.trim()).toBe('After the code.');
	});

	it('keeps an unfinished fence as a code block instead of swallowing the page', () => {
		const blocks = renderBlocks('Intro\n\n```js\nconst a = 1;\nconst b = "<script>"');
		expect(blocks.map((b) => b.kind)).toEqual(['html', 'code']);
		expect(blocks[1]).toMatchObject({ lang: 'js', code: 'const a = 1;\nconst b = "<script>"' });
	});

	it.each([
		['`&amp;`', '&'],
		['`a & b`', 'a & b'],
		['`<b>bold</b>`', '<b>bold</b>']
	])('shows inline code %s as %s', (source, shown) => {
		const root = htmlOf(renderBlocks(source));
		const code = root.querySelector('code');
		expect(code?.textContent).toBe(shown);
		expect(code?.children.length).toBe(0);
	});

	it('wraps plain text in a black span', () => {
		const root = htmlOf(renderBlocks('Hello **world**'));
		const spans = [...root.querySelectorAll('span')];
		expect(spans.map((s) => s.getAttribute('style'))).toEqual(['color: #000;', 'color: #000;']);
		expect(root.querySelector('strong span')?.textContent).toBe('world');
	});

	it('styles links, keeps their title and opens them outside the application', () => {
		const root = htmlOf(renderBlocks('See [the docs](https://example.com/a?b=1 "Docs title") now.'));
		const link = root.querySelector('a')!;
		expect(link.getAttribute('href')).toBe('https://example.com/a?b=1');
		expect(link.getAttribute('title')).toBe('Docs title');
		expect(link.getAttribute('style')).toBe('color: #12A0FF;');
		expect(link.getAttribute('target')).toBe('_blank');
		expect(link.getAttribute('rel')).toBe('noopener noreferrer');
		expect(link.textContent).toBe('the docs');
	});

	it.each([
		['https://example.com', 'https://example.com'],
		['http://example.com/x', 'http://example.com/x'],
		['mailto:someone@example.com', 'mailto:someone@example.com'],
		['javascript:alert(1)', null],
		['JaVaScRiPt:alert(1)', null],
		['data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==', null],
		['vbscript:msgbox(1)', null],
		['/c/other-chat', null],
		['file:///etc/passwd', null]
	])('lets a link to %s keep the address %s', (href, kept) => {
		const link = htmlOf(renderBlocks(`[x](${href})`)).querySelector('a');
		expect(link?.getAttribute('href') ?? null).toBe(kept);
	});

	it.each([
		['$$', '$$x^2 + y_1$$'],
		['$', '$x^2 + y_1$'],
		['\\(', '\\(x^2 + y_1\\)'],
		['\\[', '\\[x^2 + y_1\\]'],
		['[ ', '[ x^2 + y_1 ]']
	])('typesets the %s delimiters inline', (_delimiter, formula) => {
		const root = htmlOf(renderBlocks(`Before ${formula} after`));
		typesetMath(root);
		expect(root.querySelectorAll('.katex').length).toBe(1);
		expect(root.querySelector('.katex-display')).toBeNull();
		expect(root.querySelector('annotation')?.textContent).toBe('x^2 + y_1');
		expect(root.textContent).toContain('Before');
		expect(root.textContent).toContain('after');
	});

	it('leaves a half-received formula and its neighbours as text', () => {
		const root = htmlOf(renderBlocks('Cost $\\frac{1}{'));
		typesetMath(root);
		expect(root.querySelector('.katex')).toBeNull();
		expect(root.textContent).toContain('Cost $\\frac{1}{');
	});

	it('does not typeset inside code', () => {
		const root = htmlOf(renderBlocks('Use `$HOME$` here'));
		typesetMath(root);
		expect(root.querySelector('.katex')).toBeNull();
		expect(root.querySelector('code')?.textContent).toBe('$HOME$');
	});

	it('keeps a link written with a spaced bracket a link', () => {
		const root = htmlOf(renderBlocks('[ text ](https://example.com)'));
		typesetMath(root);
		expect(root.querySelector('a')?.getAttribute('href')).toBe('https://example.com');
		expect(root.querySelector('.katex')).toBeNull();
	});
});
