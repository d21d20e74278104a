// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { IncrementalBlocks, nextShownText } from './incremental';
import { renderBlocks } from './render';

const REPLY = `# Heading one

A paragraph with **bold**, *em*, \`code &amp; more\` and a [link](https://example.com "t").
It continues on a second line with $a_1 * b_2$ inline.

Setext heading
--------------

1. first item
2. second item

3. third item after a blank line
   continued with indent

- tight
- list
  - nested child
  - another

- loose item

  with a second paragraph

> A quote
lazily continued

> Another quote

\`\`\`python
def f(x):
    return x ** 2


print(f(3))
\`\`\`

| a | b |
|---|---|
| 1 | 2 |
| 3 | 4 |

Text right after a table.

    indented code
    block

<div class="note">
html block
</div>

$$
\\frac{1}{2} + \\sqrt{x}
$$

\\[ E = mc^2 \\] and \\( x \\) and [ y ] done.

---

***

- [ ] task
- [x] done task

Final words with a footnote-like [ref] and ~~strike~~.

~~~
tilde fence
~~~
`;

/** A small deterministic generator, so a failure can be replayed. */
function pieces(text: string, seed: number, maxLength: number): string[] {
	let state = seed;
	const next = () => {
		state = (state * 1103515245 + 12345) % 2 ** 31;
		return state / 2 ** 31;
	};
	const out: string[] = [];
	for (let i = 0; i < text.length; ) {
		const length = 1 + Math.floor(next() * maxLength);
		out.push(text.slice(i, i + length));
		i += length;
	}
	return out;
}

describe('IncrementalBlocks', () => {
	it.each([1, 2, 3, 4, 5, 6, 7, 8])('matches rendering every prefix at once (seed %i)', (seed) => {
		const blocks = new IncrementalBlocks();
		let text = '';
		for (const piece of pieces(REPLY, seed, seed % 2 ? 4 : 17)) {
			text += piece;
			expect(blocks.update(text)).toEqual(renderBlocks(text));
		}
	});

	it('ends with the same HTML as rendering the final text at once, character by character', () => {
		const blocks = new IncrementalBlocks();
		const text = REPLY.repeat(3);
		let last = blocks.update('');
		for (let i = 1; i <= text.length; i++) last = blocks.update(text.slice(0, i));
		expect(last).toEqual(renderBlocks(text));
	});

	it('starts over when the text is replaced rather than extended', () => {
		const blocks = new IncrementalBlocks();
		blocks.update(REPLY);
		const edited = 'Completely new\n\ntext';
		expect(blocks.update(edited)).toEqual(renderBlocks(edited));
	});

	it('keeps the objects of finished blocks while the end grows', () => {
		const blocks = new IncrementalBlocks();
		const first = blocks.update('One\n\nTwo\n\nThree\n\nFour');
		const second = blocks.update('One\n\nTwo\n\nThree\n\nFour and more');
		expect(second[0]).toBe(first[0]);
		expect(second[1]).toBe(first[1]);
		expect(second.at(-1)).not.toBe(first.at(-1));
	});

	it('treats carriage returns like line feeds', () => {
		const blocks = new IncrementalBlocks();
		expect(blocks.update('a\r\n\r\nb')).toEqual(renderBlocks('a\n\nb'));
	});
});

describe('nextShownText', () => {
	it.each([
		['a short addition is drawn whole', 'abc', 'abcdef', 10, 'abcdef'],
		['a burst is drawn a step at a time', 'ab', 'ab' + 'x'.repeat(30), 10, 'ab' + 'x'.repeat(10)],
		['a replaced text is drawn at once', 'old text', 'new' + 'y'.repeat(40), 10, 'new' + 'y'.repeat(40)],
		['a step never ends between the halves of a surrogate pair', '', 'abcd😀efghijkl', 5, 'abcd😀']
	])('%s', (_case, shown, text, step, expected) => {
		expect(nextShownText(shown, text, step)).toBe(expected);
	});

	it('reaches the whole text of a burst in steps, and a streamed reply ends as rendered at once', () => {
		const blocks = new IncrementalBlocks();
		let shown = '';
		let steps = 0;
		while (shown !== REPLY) {
			shown = nextShownText(shown, REPLY, 100);
			blocks.update(shown);
			steps++;
		}
		expect(steps).toBe(Math.ceil(REPLY.length / 100));
		expect(blocks.update(shown)).toEqual(renderBlocks(REPLY));
	});
});
