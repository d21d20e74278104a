import { describe, expect, it, vi } from 'vitest';
import { TITLE_TEMPLATE, fillTemplate, readTitleStream, unquoteTitle } from './title';

const encoder = new TextEncoder();
const body = (...reads: string[]) =>
	new ReadableStream<Uint8Array>({
		start(c) {
			reads.forEach((r) => c.enqueue(encoder.encode(r)));
			c.close();
		}
	});
const delta = (content: string | null) => `data: ${JSON.stringify({ choices: [{ delta: { content } }] })}\n`;

describe('readTitleStream', () => {
	it.each([
		['pieces in order', [delta('周末'), delta('出游'), 'data: [DONE]\n'], '周末出游'],
		['a line split across reads', ['  data: {"choices":[{"delta":{"content":"半', '截"}}]}\n'], '半截'],
		['a last line without line feed', [delta('a'), delta('b').trimEnd()], 'ab'],
		['lines without the data prefix', ['{"choices":[{"delta":{"content":"x"}}]}\n', 'data:{"x":1}\n', delta('y')], 'y'],
		['empty and missing pieces', [delta(''), delta(null), 'data: {}\n', delta('z')], 'z'],
		['no text at all', ['data: [DONE]\n'], 'New Chat'],
		['an empty body', [], 'New Chat']
	])('reads %s', async (_, reads, expected) => {
		expect(await readTitleStream(body(...reads))).toBe(expected);
	});

	it('skips a line that does not parse and logs it', async () => {
		const log = vi.spyOn(console, 'log').mockImplementation(() => {});
		expect(await readTitleStream(body(delta('a'), 'data: {broken\n', delta('b')))).toBe('ab');
		expect(log).toHaveBeenCalledWith('解析出错：', '{broken');
		log.mockRestore();
	});
});

describe('unquoteTitle', () => {
	it.each([
		['"周末计划"', '周末计划'],
		['周末计划', '周末计划'],
		['"unterminated', '"unterminated'],
		['2024', '2024'],
		['', '']
	])('%j becomes %j', (text, expected) => {
		expect(unquoteTitle(text)).toBe(expected);
	});
});

describe('fillTemplate', () => {
	it('replaces every placeholder', () => {
		expect(fillTemplate('{{prompt}} / {{prompt}}', '问')).toBe('问 / 问');
		expect(fillTemplate(TITLE_TEMPLATE, '天气')).toMatch(/不超过10个字.*我的主题是“天气”$/);
	});
});
