// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { drawBlock, prepareBlock } from './typeset';
import { renderBlocks } from './render';

const html = (text: string) => {
	const [block] = renderBlocks(text);
	if (block.kind !== 'html') throw new Error('expected an HTML block');
	return block.html;
};

describe('drawBlock', () => {
	it('draws a block typeset ahead of time exactly as one typeset on the spot', () => {
		const block = html('Energy $E = mc^2$ and \\(x_1\\) in **bold**');
		const direct = document.createElement('div');
		drawBlock(direct, block);
		const early = document.createElement('div');
		prepareBlock(block);
		drawBlock(early, block);
		expect(early.innerHTML).toBe(direct.innerHTML);
		expect(early.querySelectorAll('.katex')).toHaveLength(2);
	});

	it('draws a prepared block again in a second element after the first took its nodes', () => {
		const block = html('Twice $a^2$');
		prepareBlock(block);
		const first = document.createElement('div');
		const second = document.createElement('div');
		drawBlock(first, block);
		drawBlock(second, block);
		expect(second.innerHTML).toBe(first.innerHTML);
		expect(second.querySelector('.katex')).not.toBeNull();
	});

	it('draws a block without mathematics as its HTML', () => {
		const block = html('Plain *text*');
		const element = document.createElement('div');
		prepareBlock(block);
		drawBlock(element, block);
		expect(element.innerHTML).toBe(block);
	});
});
