import { describe, expect, it, vi } from 'vitest';
import { LineSplitter, readLines, readReply, runReply, splitStream, type ReplyHooks } from './stream';
import type { Message } from './types';

const encoder = new TextEncoder();

/** A body delivered in the given reads. */
function body(...reads: (string | Uint8Array)[]): ReadableStream<Uint8Array> {
	return new ReadableStream({
		start(controller) {
			for (const read of reads) controller.enqueue(typeof read === 'string' ? encoder.encode(read) : read);
			controller.close();
		}
	});
}

const line = (record: unknown) => JSON.stringify(record) + '\n';
const piece = (content: string) => line({ message: { content }, done: false });

const NO_TEXT = '网络出现了错误，请再试一次。';
const CONNECTION = '当前使用人数过多，请稍后再试。';

function setup(exitAfter?: { lines: number; reason: 'stop' | 'left' }) {
	const record: Message = { id: 'r', parentId: 'q', childrenIds: [], role: 'assistant', content: '', model: '' };
	let seen = 0;
	const calls = { errors: [] as string[], requestIds: [] as string[], finals: 0, changes: 0 };
	const hooks: ReplyHooks = {
		exitReason: () => (exitAfter && seen++ >= exitAfter.lines ? exitAfter.reason : null),
		onRequestId: (id) => calls.requestIds.push(id),
		onChange: () => calls.changes++,
		onError: (text) => calls.errors.push(text),
		onFinal: () => calls.finals++,
		texts: { noTextGenerated: NO_TEXT, connectionIssue: CONNECTION }
	};
	return { record, hooks, calls };
}

describe('LineSplitter / splitStream / readLines', () => {
	it('keeps an unfinished line until the rest arrives and emits the rest at the end', () => {
		const splitter = new LineSplitter('\n');
		expect(splitter.push('ab')).toEqual([]);
		expect(splitter.push('c\nde\n\nf')).toEqual(['abc', 'de', '']);
		expect(splitter.flush()).toEqual(['f']);
		expect(splitter.flush()).toEqual([]);
	});

	it('splits piped text as a stream stage', async () => {
		const lines: string[] = [];
		const text = new ReadableStream<string>({
			start(c) {
				['x', 'y\nz', '\nlast'].forEach((t) => c.enqueue(t));
				c.close();
			}
		});
		const reader = text.pipeThrough(splitStream('\n')).getReader();
		for (let r = await reader.read(); !r.done; r = await reader.read()) lines.push(r.value);
		expect(lines).toEqual(['xy', 'z', 'last']);
	});

	it('completes a character split between two reads', async () => {
		const bytes = encoder.encode('你好\n世界');
		const lines: string[] = [];
		for await (const l of readLines(body(bytes.slice(0, 4), bytes.slice(4, 8), bytes.slice(8)))) lines.push(l);
		expect(lines).toEqual(['你好', '世界']);
	});
});

describe('readReply', () => {
	it.each([
		['two pieces and a final record carrying a third', [piece('您好'), piece('，'), line({ message: { content: '世界' }, done: true })], '您好，世界', false],
		['a record split across two reads', ['{"message":{"content":"半', '截"},"done":false}\n', line({ done: true })], '半截', false],
		['a final record without a line feed', [piece('a'), JSON.stringify({ message: { content: 'b' }, done: true })], 'ab', false],
		['a lone line feed first, dropped', [piece('\n'), piece('x'), line({ done: true })], 'x', false],
		['a lone line feed later, kept', [piece('x'), piece('\n'), piece('y'), line({ done: true })], 'x\ny', false],
		['data: prefixes and blank lines', ['data: ' + piece('p'), '   \n', 'data:' + line({ done: true })], 'p', false],
		['agent records with is_end', [line({ content: '一', is_end: false }), line({ content: '二', is_end: true })], '一二', false],
		['text only on the final record', [line({ message: { content: 'lost' }, done: true })], NO_TEXT, true],
		['a record with only request_id', [line({ request_id: 'r1' })], NO_TEXT, true],
		['a final agent line alone', [line({ content: 'lost', is_end: true })], NO_TEXT, true]
	])('assembles %s', async (_, reads, content, error) => {
		const { record, hooks } = setup();
		expect(await readReply(body(...reads), record, hooks)).toBe('end');
		expect(record.content).toBe(content);
		expect(record.done).toBe(true);
		expect(record.error ?? false).toBe(error);
	});

	it('keeps reading after a final record until the body ends', async () => {
		const { record, hooks, calls } = setup();
		await readReply(body(piece('a'), line({ done: true }), piece('b')), record, hooks);
		expect(record.content).toBe('ab');
		expect(calls.finals).toBe(1);
	});

	it('stores usage figures and context from the final record, and the request id on the way', async () => {
		const { record, hooks, calls } = setup();
		await readReply(
			body(
				line({ request_id: 'req-7', done: false }),
				piece('t'),
				line({ done: true, context: [1, 2], total_duration: 5, eval_count: 3, unrelated: 1 })
			),
			record,
			hooks
		);
		expect(calls.requestIds).toEqual(['req-7']);
		expect(record.info).toEqual({ total_duration: 5, eval_count: 3 });
		expect(record.context).toEqual([1, 2]);
	});

	it('turns a citation record into numbered sources without touching the text', async () => {
		const { record, hooks } = setup();
		const citations = [
			{ source: { type: 'kb', name: 'a.pdf' }, document: ['p1', 'p2'] },
			{ source: { type: 'web', name: 'b' }, document: ['q'] }
		];
		await readReply(body(piece('x'), line({ citations, message: { content: 'ignored' }, done: true }), line({ done: true })), record, hooks);
		expect(record.content).toBe('x');
		expect(record.docs).toEqual([
			{ index: 1, type: 'kb', id: '', url: '', doc_name: 'a.pdf', content: 'p1\np2' },
			{ index: 2, type: 'web', id: '', url: '', doc_name: 'b', content: 'q' }
		]);
	});

	it('sets search results as sources when the record carries text', async () => {
		const { record, hooks } = setup();
		const result = { title: 't', url: 'https://e.x' };
		await readReply(body(line({ network: [JSON.stringify(result)], message: { content: 'a' }, done: false })), record, hooks);
		expect(record.docs).toEqual([result]);
	});

	it('accumulates reasoning pieces while the answer stays empty', async () => {
		const { record, hooks } = setup();
		const think = (r: string) => line({ message: { content: '', reasoning_content: r }, done: false });
		const reads = [think('想'), think('一想')];
		const { record: halfway } = setup();
		await readReply(body(...reads), halfway, hooks);
		expect(halfway.reasoning_content).toBe('想一想');
		expect(halfway.content).toBe('');
		await readReply(body(...reads, piece('答'), line({ done: true })), record, hooks);
		expect(record).toMatchObject({ reasoning_content: '想一想', content: '答', done: true });
	});

	it.each([
		['a detail record', line({ detail: '额度不足' }), 'detail', ['额度不足']],
		['a line that is not JSON', 'data: [DONE]\n', 'invalid', []]
	])('stops at %s and keeps the text so far', async (_, bad, exit, errors) => {
		const { record, hooks, calls } = setup();
		expect(await readReply(body(piece('部分'), bad, piece('never')), record, hooks)).toBe(exit);
		expect(record).toMatchObject({ content: '部分', done: true });
		expect(record.error).toBeUndefined();
		expect(calls.errors).toEqual(errors);
	});

	it.each(['stop', 'left'] as const)('leaves at the next line after %s, reply closed', async (reason) => {
		const { record, hooks } = setup({ lines: 2, reason });
		expect(await readReply(body(piece('a'), piece('b'), piece('c'), line({ done: true })), record, hooks)).toBe(reason);
		expect(record).toMatchObject({ content: 'ab', done: true });
	});

	it('keeps the text when the connection breaks off', async () => {
		const { record, hooks } = setup();
		let reads = 0;
		const broken = new ReadableStream<Uint8Array>({
			pull(c) {
				if (reads++ === 0) c.enqueue(encoder.encode(piece('a')));
				else c.error(new TypeError('network'));
			}
		});
		vi.spyOn(console, 'error').mockImplementation(() => {});
		expect(await readReply(broken, record, hooks)).toBe('end');
		expect(record).toMatchObject({ content: 'a', done: true });
	});
});

describe('runReply', () => {
	const json = (status: number, value: unknown) =>
		new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } });

	it.each([
		['an error status with detail', json(400, { detail: '模型不可用' }), '模型不可用'],
		['an error status with error', json(500, { error: 'boom' }), 'boom']
	])('closes the reply with %s', async (_, res, text) => {
		const { record, hooks, calls } = setup();
		expect(await runReply(async () => res, record, hooks)).toBe('failed');
		expect(record).toMatchObject({ content: text, error: true, done: true });
		expect(calls.errors).toEqual([text]);
	});

	it('shows the connection text when the request cannot be made', async () => {
		const { record, hooks, calls } = setup();
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const exit = await runReply(() => Promise.reject(new TypeError('Failed to fetch')), record, hooks);
		expect(exit).toBe('failed');
		expect(record).toMatchObject({ content: CONNECTION, error: true, done: true });
		expect(calls.errors).toEqual([CONNECTION]);
	});

	it('reads a successful answer', async () => {
		const { record, hooks } = setup();
		const res = new Response(body(piece('ok'), line({ done: true })), { status: 200 });
		expect(await runReply(async () => res, record, hooks)).toBe('end');
		expect(record).toMatchObject({ content: 'ok', done: true });
	});
});
