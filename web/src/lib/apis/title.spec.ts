import { afterEach, describe, expect, it, vi } from 'vitest';

const encoder = new TextEncoder();
const stream = (text: string) =>
	new ReadableStream<Uint8Array>({
		start(c) {
			c.enqueue(encoder.encode(text));
			c.close();
		}
	});

/** `generateTitle` built against the given service key, with fetch answering `answer`. */
async function load(key: string, answer: () => Promise<Response>) {
	vi.resetModules();
	vi.doMock('$lib/constants', async (original) => ({
		...(await original<typeof import('$lib/constants')>()),
		TITLE_SERVICE_URL: 'https://titles.test/v1/chat/completions',
		TITLE_SERVICE_KEY: key
	}));
	const fetch = vi.fn(answer);
	vi.stubGlobal('fetch', fetch);
	vi.spyOn(console, 'log').mockImplementation(() => {});
	const { generateTitle } = await import('./title');
	return { generateTitle, fetch };
}

afterEach(() => {
	vi.unstubAllGlobals();
	vi.restoreAllMocks();
});

describe('generateTitle', () => {
	it.each([
		['with a key', 'K'.repeat(36), `Bearer ${'K'.repeat(36)}`],
		['without a key', '', undefined]
	])('posts the fixed request %s', async (_, key, authorization) => {
		const { generateTitle, fetch } = await load(key, async () =>
			new Response(stream('data: {"choices":[{"delta":{"content":"\\"标题\\""}}]}\n'))
		);
		expect(await generateTitle('session-token', 'T: {{prompt}}', 'other-model', '问')).toBe('"标题"');
		const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
		const headers = init.headers as Record<string, string>;
		expect(url).toBe('https://titles.test/v1/chat/completions');
		expect(init.method).toBe('POST');
		expect(headers.Authorization).toBe(authorization);
		expect(JSON.stringify(headers)).not.toContain('session-token');
		expect(JSON.parse(init.body as string)).toEqual({
			model: 'qwen2.5-instruct-32b',
			messages: [{ role: 'user', content: 'T: 问' }],
			max_tokens: 4096,
			stream: true
		});
	});

	it.each([
		['detail', { detail: '额度用尽' }, '额度用尽'],
		['message', { message: 'bad key' }, 'bad key'],
		['neither', { other: 1 }, '未知错误']
	])('throws the error text from %s', async (_, errorBody, text) => {
		const { generateTitle } = await load('', async () => new Response(JSON.stringify(errorBody), { status: 401 }));
		await expect(generateTitle('', 'x', '', 'q')).rejects.toThrow(text);
	});

	it('throws the network error text when the service is unreachable', async () => {
		const { generateTitle } = await load('', () => Promise.reject(new TypeError('Failed to fetch')));
		await expect(generateTitle('', 'x', '', 'q')).rejects.toThrow('Failed to fetch');
	});
});
