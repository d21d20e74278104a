// Reading a streamed reply: the body is cut into lines, each line is one JSON record, and each
// record grows the assistant message in place so that only that message redraws.
import { readError } from '$lib/apis/http';
import type { CitedSource, Message, UsageInfo } from './types';

/** Cuts text into pieces at `splitOn`, keeping an unfinished piece until the rest arrives. */
export class LineSplitter {
	private rest = '';
	constructor(private readonly splitOn = '\n') {}

	push(text: string): string[] {
		const parts = (this.rest + text).split(this.splitOn);
		this.rest = parts.pop() ?? '';
		return parts;
	}

	/** The unfinished rest at the end of the body, when there is one. */
	flush(): string[] {
		const rest = this.rest;
		this.rest = '';
		return rest ? [rest] : [];
	}
}

/** The same splitting as a stream stage, for callers that pipe decoded text. */
export function splitStream(splitOn = '\n'): TransformStream<string, string> {
	const splitter = new LineSplitter(splitOn);
	return new TransformStream({
		transform(chunk, controller) {
			for (const line of splitter.push(chunk)) controller.enqueue(line);
		},
		flush(controller) {
			for (const line of splitter.flush()) controller.enqueue(line);
		}
	});
}

export type ByteSource = ReadableStream<Uint8Array> | AsyncIterable<Uint8Array>;

async function* chunks(source: ByteSource): AsyncGenerator<Uint8Array> {
	if (!('getReader' in source)) {
		yield* source;
		return;
	}
	// The web view's streams are not async-iterable everywhere: read them by hand.
	const reader = source.getReader();
	try {
		for (;;) {
			const { done, value } = await reader.read();
			if (done) return;
			yield value;
		}
	} finally {
		reader.releaseLock();
	}
}

/** The lines of a UTF-8 body; a character split between reads is completed by the next read. */
export async function* readLines(source: ByteSource, splitOn = '\n'): AsyncGenerator<string> {
	const decoder = new TextDecoder();
	const splitter = new LineSplitter(splitOn);
	for await (const chunk of chunks(source)) yield* splitter.push(decoder.decode(chunk, { stream: true }));
	yield* splitter.push(decoder.decode());
	yield* splitter.flush();
}

const USAGE_FIELDS = [
	'total_duration',
	'load_duration',
	'sample_count',
	'sample_duration',
	'prompt_eval_count',
	'prompt_eval_duration',
	'eval_count',
	'eval_duration'
] as const;

type StreamRecord = Record<string, unknown> & {
	citations?: unknown;
	detail?: unknown;
	network?: unknown;
	request_id?: unknown;
	done?: boolean;
	is_end?: boolean;
	content?: unknown;
	message?: { content?: unknown; reasoning_content?: unknown };
	context?: unknown;
};

/** Why the reading ended. "left": the page moved to another chat while the reply streamed. */
export type ReplyExit = 'end' | 'stop' | 'left' | 'detail' | 'invalid' | 'failed';

export interface ReplyHooks {
	/** Checked before each line is handled: the stop control, or the page showing another chat. */
	exitReason(): 'stop' | 'left' | null;
	onRequestId?(id: string): void;
	/** After each handled line: redraw and follow the text. */
	onChange?(): void;
	/** A failure the user must see (toast). */
	onError?(text: string): void;
	/** A final record closed the reply: notification and auto-copy. */
	onFinal?(record: Message): void;
	texts: { noTextGenerated: string; connectionIssue: string };
}

function citedSources(value: unknown[]): CitedSource[] {
	return value.map((item, index) => {
		const { source, document } = (item ?? {}) as { source?: { type?: string; name?: string }; document?: unknown };
		return {
			index: index + 1,
			type: source?.type,
			id: '',
			url: '',
			doc_name: source?.name,
			content: Array.isArray(document) ? document.join('\n') : ''
		};
	});
}

function searchResults(value: unknown): CitedSource[] | null {
	if (!Array.isArray(value) || value.length === 0) return null;
	return value.map((item) => {
		if (typeof item !== 'string') return item as CitedSource;
		try {
			return JSON.parse(item) as CitedSource;
		} catch {
			return { title: item } as CitedSource;
		}
	});
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

function parseRecord(line: string): StreamRecord | null {
	const body = line.startsWith('data:') ? line.slice(5).trim() : line;
	try {
		const value: unknown = JSON.parse(body);
		return value && typeof value === 'object' && !Array.isArray(value) ? (value as StreamRecord) : null;
	} catch {
		return null;
	}
}

/**
 * Reads the reply body into `record`, a live message of the page's tree. Returns why it ended;
 * the caller then aborts and cancels (for "stop") and saves the chat.
 */
export async function readReply(source: ByteSource, record: Message, hooks: ReplyHooks): Promise<ReplyExit> {
	let exit: ReplyExit = 'end';
	try {
		exit = await readRecords(source, record, hooks);
	} catch (error) {
		// The connection dropped mid-reply: keep what arrived, as at the end of the body.
		console.error('Reply stream broke off', error);
	}
	record.done = true;
	return exit;
}

async function readRecords(source: ByteSource, record: Message, hooks: ReplyHooks): Promise<ReplyExit> {
	let exit: ReplyExit = 'end';
	for await (const rawLine of readLines(source)) {
		const reason = hooks.exitReason();
		if (reason) {
			exit = reason;
			break;
		}
		const line = rawLine.trim();
		if (!line) continue;
		const data = parseRecord(line);
		if (!data) {
			exit = 'invalid';
			break;
		}

		if ('citations' in data) {
			if (Array.isArray(data.citations)) record.docs = citedSources(data.citations);
			hooks.onChange?.();
			continue;
		}
		if (data.detail) {
			hooks.onError?.(typeof data.detail === 'string' ? data.detail : JSON.stringify(data.detail));
			exit = 'detail';
			break;
		}
		const network = searchResults(data.network);
		if (data.request_id !== undefined && data.request_id !== null) hooks.onRequestId?.(String(data.request_id));

		const finished = data.done ?? data.is_end;
		const piece = typeof data.content === 'string' ? data.content : text(data.message?.content);
		if (finished === false) {
			if (record.content === '' && piece === '\n') continue;
			record.content += piece;
			if (network) record.docs = network;
			const reasoning = text(data.message?.reasoning_content);
			if (reasoning) record.reasoning_content = (record.reasoning_content ?? '') + reasoning;
		} else {
			// A closing piece is kept only after some text: on its own it is not a reply.
			if (finished === true && record.content !== '') record.content += piece;
			record.done = true;
			if (record.content === '') {
				record.error = true;
				record.content = hooks.texts.noTextGenerated;
			}
			record.context = data.context ?? null;
			const info: UsageInfo = {};
			for (const field of USAGE_FIELDS) if (typeof data[field] === 'number') info[field] = data[field] as number;
			record.info = info;
			if (network) record.docs = network;
			hooks.onFinal?.(record);
		}
		hooks.onChange?.();
	}
	return exit;
}

function failReply(record: Message, message: string, hooks: ReplyHooks): 'failed' {
	hooks.onError?.(message);
	record.content = message;
	record.error = true;
	record.done = true;
	hooks.onChange?.();
	return 'failed';
}

/** Sends the request and reads its answer; every failure ends in a closed reply with its text. */
export async function runReply(open: () => Promise<Response>, record: Message, hooks: ReplyHooks): Promise<ReplyExit> {
	let res: Response;
	try {
		res = await open();
	} catch (error) {
		console.error('Reply request failed', error);
		return failReply(record, hooks.texts.connectionIssue, hooks);
	}
	if (!res.ok) {
		const body = await readError(res);
		const message = body.detail ?? body.error;
		return failReply(record, typeof message === 'string' ? message : JSON.stringify(message ?? res.status), hooks);
	}
	if (!res.body) return failReply(record, hooks.texts.connectionIssue, hooks);
	return readReply(res.body, record, hooks);
}
