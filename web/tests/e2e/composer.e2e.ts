// The composer against the stand-in backend: dropped and pasted files, audio transcription,
// the unknown-type warning, and Enter on an empty text area.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page, Request } from 'playwright-core';
import { APP_URL, launchBrowser, newPage } from './fixtures';

let browser: Browser;
beforeAll(async () => {
	browser = await launchBrowser();
});
afterAll(async () => {
	await browser?.close();
});

interface Composer {
	context: BrowserContext;
	page: Page;
	requests: Request[];
}

/** Records the file of every document upload, since request bodies with files are not
 *  visible to the test through the network events. */
function recordUploads() {
	const w = window as unknown as { fetch: typeof fetch; uploaded: { name: string; type: string; text: string }[] };
	const original = w.fetch.bind(window);
	w.uploaded = [];
	w.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
		const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
		if (url.includes('/rag/api/v1/doc') && init?.body instanceof FormData) {
			const file = init.body.get('file') as File;
			w.uploaded.push({ name: file.name, type: file.type, text: await file.text() });
		}
		return original(input, init);
	};
}

const uploadedFiles = (page: Page) =>
	page.evaluate(() => (window as unknown as { uploaded: { name: string; type: string; text: string }[] }).uploaded);

async function openComposer(): Promise<Composer> {
	const { context, page } = await newPage(browser);
	await context.addInitScript(recordUploads);
	const requests: Request[] = [];
	page.on('request', (request) => requests.push(request));
	await page.goto(APP_URL);
	await page.locator('#chat-textarea').waitFor();
	return { context, page, requests };
}

/** A 1 by 1 PNG picture. */
const PNG_BASE64 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

interface FileSpec {
	name: string;
	type: string;
	/** Base64 content, or `wav` for a short PCM recording. */
	content: string;
}

/** Drops the files on the page body as a person dragging them from the desktop would. */
async function drop(page: Page, files: FileSpec[]) {
	await page.evaluate((specs) => {
		const bytes = (spec: FileSpec): Uint8Array => {
			if (spec.content !== 'wav') return Uint8Array.from(atob(spec.content), (c) => c.charCodeAt(0));
			const samples = 800;
			const view = new DataView(new ArrayBuffer(44 + samples * 2));
			const text = (offset: number, value: string) => [...value].forEach((c, i) => view.setUint8(offset + i, c.charCodeAt(0)));
			text(0, 'RIFF');
			view.setUint32(4, 36 + samples * 2, true);
			text(8, 'WAVE');
			text(12, 'fmt ');
			view.setUint32(16, 16, true);
			view.setUint16(20, 1, true);
			view.setUint16(22, 1, true);
			view.setUint32(24, 8000, true);
			view.setUint32(28, 16000, true);
			view.setUint16(32, 2, true);
			view.setUint16(34, 16, true);
			text(36, 'data');
			view.setUint32(40, samples * 2, true);
			return new Uint8Array(view.buffer);
		};
		const transfer = new DataTransfer();
		for (const spec of specs) transfer.items.add(new File([bytes(spec) as BlobPart], spec.name, { type: spec.type }));
		document.body.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
		document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
	}, files);
}

const uploads = (requests: Request[]) => requests.filter((r) => r.method() === 'POST' && r.url().includes('/rag/api/v1/doc'));

async function until<T>(read: () => T | Promise<T>, ok: (value: T) => boolean, timeoutMs = 10_000): Promise<T> {
	const end = Date.now() + timeoutMs;
	for (;;) {
		const value = await read();
		if (ok(value) || Date.now() > end) return value;
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}

describe('composer', () => {
	it('attaches only the first of three dropped files', async () => {
		const { context, page, requests } = await openComposer();
		await drop(page, [
			{ name: 'first.png', type: 'image/png', content: PNG_BASE64 },
			{ name: 'second.txt', type: 'text/plain', content: btoa('second') },
			{ name: 'third.png', type: 'image/png', content: PNG_BASE64 }
		]);
		await page.locator('.attachment-picture').first().waitFor();
		expect(await page.locator('.attachment').count()).toBe(1);
		expect(await page.locator('.attachment-picture').getAttribute('src')).toBe(`data:image/png;base64,${PNG_BASE64}`);
		expect(uploads(requests)).toHaveLength(0);

		await page.locator('.attachment').getByRole('button', { name: 'remove' }).click();
		expect(await page.locator('.attachment').count()).toBe(0);
		await context.close();
	});

	it('uploads a dropped text document and shows it as a document card', async () => {
		const { context, page, requests } = await openComposer();
		await drop(page, [{ name: 'notes.txt', type: 'text/plain', content: btoa('hello notes') }]);
		await page.locator('.attachment', { hasText: 'notes.txt' }).getByText('文件').waitFor();
		await until(() => page.locator('.attachment [aria-label="uploading"]').count(), (n) => n === 0);
		expect(await page.locator('.attachment [aria-label="uploading"]').count()).toBe(0);
		expect(uploads(requests)).toHaveLength(1);
		expect(await uploadedFiles(page)).toEqual([{ name: 'notes.txt', type: 'text/plain', text: 'hello notes' }]);
		await context.close();
	});

	it('sends a WebP picture the document way after the unknown-type warning', async () => {
		const { context, page, requests } = await openComposer();
		await drop(page, [{ name: 'photo.webp', type: 'image/webp', content: PNG_BASE64 }]);
		await page.getByText("未知文件类型 'image/webp'，但将其接受并当作纯文本处理").waitFor();
		const sent = await until(() => uploads(requests), (list) => list.length > 0);
		expect(sent).toHaveLength(1);
		expect((await uploadedFiles(page)).map((f) => [f.name, f.type])).toEqual([['photo.webp', 'image/webp']]);
		expect(await page.locator('.attachment-picture').count()).toBe(0);
		await context.close();
	});

	it('attaches both of two pasted pictures', async () => {
		const { context, page } = await openComposer();
		await page.locator('#chat-textarea').focus();
		await page.evaluate((png) => {
			const data = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
			const transfer = new DataTransfer();
			transfer.items.add(new File([data], 'a.png', { type: 'image/png' }));
			transfer.items.add(new File([data], 'b.png', { type: 'image/png' }));
			document
				.getElementById('chat-textarea')!
				.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
		}, PNG_BASE64);
		await until(() => page.locator('.attachment-picture').count(), (n) => n === 2);
		expect(await page.locator('.attachment-picture').count()).toBe(2);
		await context.close();
	});

	it('transcribes a dropped WAV recording and uploads the text as "<name>.txt"', async () => {
		const { context, page, requests } = await openComposer();
		await drop(page, [{ name: 'voice.wav', type: 'audio/wav', content: 'wav' }]);
		const sent = await until(() => uploads(requests), (list) => list.length > 0);
		const transcription = requests.filter((r) => r.url().includes('/audio/api/v1/transcribe'));
		expect(transcription).toHaveLength(1);
		expect(sent).toHaveLength(1);
		const [file] = await uploadedFiles(page);
		expect(file.name).toBe('voice.wav.txt');
		expect(file.type).toBe('text/plain');
		// The stand-in reads the recording's header: one channel, 8,000 samples a second.
		expect(file.text).toContain("1 channel, 8000 Hz, 0.1 s");
		await page.locator('.attachment', { hasText: 'voice.wav' }).waitFor();
		await context.close();
	});

	it('sends nothing on Enter in an empty text area but hides the agent library button', async () => {
		const { context, page, requests } = await openComposer();
		await page.getByRole('button', { name: '智能体库' }).waitFor();
		await page.locator('#chat-textarea').press('Enter');
		await page.getByRole('button', { name: '智能体库' }).waitFor({ state: 'detached' });
		await page.waitForTimeout(300);
		expect(requests.filter((r) => r.url().includes('/api/tools/chat') || r.url().includes('/chats/new'))).toHaveLength(0);
		expect(await page.locator('.user-message').count()).toBe(0);
		expect(await page.locator('#chat-textarea').inputValue()).toBe('');
		await context.close();
	});

	it('grows the text area with its text up to 200 pixels and keeps Shift+Enter as a line break', async () => {
		const { context, page } = await openComposer();
		const area = page.locator('#chat-textarea');
		expect(Math.round((await area.boundingBox())!.height)).toBe(60);
		await area.press('a');
		for (let i = 0; i < 3; i++) await area.press('Shift+Enter');
		expect(await area.inputValue()).toBe('a\n\n\n');
		const grown = (await area.boundingBox())!.height;
		expect(grown).toBeGreaterThan(60);
		for (let i = 0; i < 20; i++) await area.press('Shift+Enter');
		expect(Math.round((await area.boundingBox())!.height)).toBe(200);
		await context.close();
	});

	it('switches the reasoning model and web search on and off', async () => {
		const { context, page } = await openComposer();
		const reasoning = page.getByRole('button', { name: '深度思考(R1)' });
		const search = page.getByRole('button', { name: '联网搜索' });
		expect(await reasoning.getAttribute('aria-pressed')).toBe('false');
		await reasoning.click();
		expect(await reasoning.getAttribute('aria-pressed')).toBe('true');
		await reasoning.click();
		expect(await reasoning.getAttribute('aria-pressed')).toBe('false');
		await search.click();
		expect(await search.getAttribute('aria-pressed')).toBe('true');
		expect(await search.evaluate((el) => getComputedStyle(el).color)).toBe('rgb(255, 255, 255)');
		await context.close();
	});
});
