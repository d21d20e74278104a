// A conversation against the stand-in backend: the first question creates the chat, the reply
// streams in and is saved, the chat reopens with its branches, and nothing is lost on failures.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { APP_URL, launchBrowser } from './fixtures';
import {
	api,
	ask,
	assistantTexts,
	chatIdOf,
	openChatPage as openChat,
	posts,
	questionTexts,
	stopButton,
	storedBranch,
	until,
	waitForChatAddress,
	waitForReplyEnd,
	type StoredChat
} from './chat-steps';

let browser: Browser;

beforeAll(async () => {
	browser = await launchBrowser();
});

afterAll(async () => {
	await browser?.close();
});

const openChatPage = (options: Parameters<typeof openChat>[1] = {}) => openChat(browser, options);

describe('chat page', () => {
	it('creates the chat once on the first question, moves to its address and gets a title', async () => {
		const { context, page, token, requests, errors } = await openChatPage();
		const question = '如何规划一次周末出游？';
		await ask(page, question);
		await waitForChatAddress(page);
		await waitForReplyEnd(page);
		const id = chatIdOf(page);

		const created = posts(requests, /^\/api\/v1\/chats\/new$/);
		expect(created).toHaveLength(1);
		const record = created[0].postDataJSON().chat;
		expect(record).toMatchObject({ title: '新的会话', models: [] });
		expect(record.messages).toHaveLength(1);
		expect(record.messages[0]).toMatchObject({ role: 'user', content: question, parentId: null });
		expect(Object.keys(record.history.messages)).toHaveLength(1);

		const [stream] = posts(requests, /^\/api\/tools\/chat$/);
		const body = stream.postDataJSON();
		expect(body.chatid).toBe(id);
		expect(body.model).toBe('qwen2.5-instruct-32b ');
		expect(body.messages.at(-1)).toEqual({ role: 'assistant', content: '' });

		// The stand-in's title service answers with the first ten characters of the question.
		const title = '如何规划一次周末出游';
		await page.getByRole('complementary', { name: '侧边栏' }).getByRole('link', { name: title }).waitFor();
		await until(() => page.title(), (t) => t.startsWith(`${title} | `));
		expect(await page.title()).toMatch(new RegExp(`^${title} \\| `));

		const [answer] = await assistantTexts(page);
		expect(answer).toContain('下面是本地示例回答');
		const stored = await until(
			() => api<StoredChat>(token, `/chats/${id}`),
			(c) => storedBranch(c).length === 2 && !!storedBranch(c)[1].done
		);
		expect(stored.title).toBe(title);
		expect(storedBranch(stored).map((m) => m.role)).toEqual(['user', 'assistant']);
		expect(storedBranch(stored)[1].content).toContain('下面是本地示例回答');
		expect(errors).toEqual([]);
		await context.close();
	});

	it('stops mid-reply: sends the cancel and keeps the text received so far', async () => {
		const { context, page, token, requests } = await openChatPage({ slowMs: 80 });
		await ask(page, '讲讲流式输出');
		await waitForChatAddress(page);
		await until(() => assistantTexts(page), (texts) => (texts[0] ?? '').length > 10);
		const cancel = page.waitForRequest((r) => r.url().includes('/ollama/tools/cancel/'));
		await stopButton(page).click();
		const cancelRequest = await cancel;
		await waitForReplyEnd(page);

		const [streamBody] = posts(requests, /^\/api\/tools\/chat$/);
		expect(streamBody).toBeDefined();
		expect(cancelRequest.method()).toBe('GET');
		expect(new URL(cancelRequest.url()).pathname).toMatch(/^\/ollama\/tools\/cancel\/(?!null$).+/);
		const [shown] = await assistantTexts(page);
		expect(shown.length).toBeGreaterThan(10);
		expect(shown).not.toContain('本地替身后端生成的确定性回答');

		const stored = await until(
			() => api<StoredChat>(token, `/chats/${chatIdOf(page)}`),
			(c) => !!storedBranch(c)[1]?.done
		);
		const reply = storedBranch(stored)[1];
		expect(reply.content.length).toBeGreaterThan(0);
		expect(reply.content).not.toContain('本地替身后端生成的确定性回答');
		await context.close();
	});

	it('saves a reply to its own chat when another chat is opened mid-reply', async () => {
		const { context, page, token, requests } = await openChatPage({ slowMs: 60 });
		const other = await api<{ id: string }>(token, '/chats/new', {
			method: 'POST',
			body: {
				chat: {
					title: '另一个会话',
					models: [],
					messages: [],
					history: {
						messages: {
							q: { id: 'q', parentId: null, childrenIds: ['a'], role: 'user', content: '另一个问题' },
							a: { id: 'a', parentId: 'q', childrenIds: [], role: 'assistant', content: '另一个回答', done: true }
						},
						currentId: 'a'
					},
					timestamp: Date.now()
				}
			}
		});
		await ask(page, '第一个会话的问题');
		await waitForChatAddress(page);
		const first = chatIdOf(page);
		await until(() => assistantTexts(page), (texts) => (texts[0] ?? '').length > 5);

		await page.getByRole('complementary', { name: '侧边栏' }).getByRole('link', { name: '另一个会话' }).click();
		await page.waitForURL(`${APP_URL}/c/${other.id}`);
		await page.getByText('另一个回答').waitFor();

		const stored = await until(
			() => api<StoredChat>(token, `/chats/${first}`),
			(c) => !!storedBranch(c)[1]?.done,
			20_000
		);
		const branch = storedBranch(stored);
		expect(branch.map((m) => m.content)[0]).toBe('第一个会话的问题');
		expect(branch[1]).toMatchObject({ role: 'assistant', done: true });
		expect(branch[1].content.length).toBeGreaterThan(0);
		// The page shows the other chat alone, and the reply was neither aborted nor cancelled.
		expect(await questionTexts(page)).toEqual(['另一个问题']);
		expect(requests.some((r) => r.url().includes('/tools/cancel/'))).toBe(false);
		const otherStored = await api<StoredChat>(token, `/chats/${other.id}`);
		expect(Object.keys(otherStored.chat.history.messages).sort()).toEqual(['a', 'q']);
		await context.close();
	});

	it('shows the same branch after a reload, and an edited question switches by arrows', async () => {
		const { context, page, token } = await openChatPage();
		await ask(page, '第一问');
		await waitForChatAddress(page);
		await waitForReplyEnd(page);
		await ask(page, '第二问');
		await waitForReplyEnd(page);

		// Edit the second question: a sibling branch under the first answer.
		const second = page.locator('.user-message').nth(1);
		await second.hover();
		await second.getByRole('button', { name: '编辑' }).click();
		await second.locator('textarea').fill('第二问（改）');
		await second.getByRole('button', { name: '保存并提交' }).click();
		await waitForReplyEnd(page);
		expect(await questionTexts(page)).toEqual(['第一问', '第二问（改）']);
		const edited = page.locator('.user-message').nth(1);
		// Only the last row's actions stay visible; the others show while the pointer is over them.
		await edited.hover();
		await edited.getByText('2 / 2').waitFor();
		const editedAnswer = (await assistantTexts(page))[1];

		await edited.getByRole('button', { name: 'previous' }).click();
		await page.locator('.user-message').nth(1).hover();
		await page.locator('.user-message').nth(1).getByText('1 / 2').waitFor();
		expect(await questionTexts(page)).toEqual(['第一问', '第二问']);
		await page.locator('.user-message').nth(1).getByRole('button', { name: 'next' }).click();
		await page.locator('.user-message').nth(1).hover();
		await page.locator('.user-message').nth(1).getByText('2 / 2').waitFor();
		expect(await questionTexts(page)).toEqual(['第一问', '第二问（改）']);

		// The edited branch was saved with its reply; a reload shows it again.
		await until(
			() => api<StoredChat>(token, `/chats/${chatIdOf(page)}`),
			(c) => storedBranch(c)[2]?.content === '第二问（改）' && !!storedBranch(c)[3]?.done
		);
		await page.reload();
		await page.locator('.user-message').nth(1).waitFor();
		expect(await questionTexts(page)).toEqual(['第一问', '第二问（改）']);
		expect((await assistantTexts(page))[1]).toBe(editedAnswer);
		await page.locator('.user-message').nth(1).hover();
		await page.locator('.user-message').nth(1).getByText('2 / 2').waitFor();
		await context.close();
	});

	it('sends a question asked while the stored API key is still loading, without the reminder', async () => {
		const { context, page, requests } = await openChatPage();
		await page.route(/\/apikey$/, async (route) => {
			await new Promise((resolve) => setTimeout(resolve, 1500));
			await route.continue();
		});
		await page.reload();
		await page.locator('#chat-textarea').waitFor();
		await ask(page, '马上就问');
		await waitForReplyEnd(page);
		expect(await questionTexts(page)).toEqual(['马上就问']);
		expect((await assistantTexts(page))[0]).toContain('下面是本地示例回答');
		expect(posts(requests, /^\/api\/tools\/chat$/)).toHaveLength(1);
		await context.close();
	});

	it('saves nothing with chat history switched off', async () => {
		const { context, page, token, requests } = await openChatPage({ settings: { saveChatHistory: false } });
		await ask(page, '不要保存这个');
		await waitForReplyEnd(page);
		expect(new URL(page.url()).pathname).toBe('/');
		expect((await assistantTexts(page))[0]).toContain('下面是本地示例回答');
		expect(posts(requests, /^\/api\/v1\/chats\//)).toEqual([]);
		expect(posts(requests, /^\/api\/tools\/chat$/)[0].postDataJSON().chatid).toBe('local');
		expect(requests.some((r) => r.url().includes('/title-service/'))).toBe(false);
		expect(await api<unknown[]>(token, '/chats/')).toEqual([]);
		await context.close();
	});

	it('keeps the reply on screen when saving fails, and saves the whole chat on the next turn', async () => {
		const { context, page, token } = await openChatPage();
		let failed = 0;
		await page.route(
			(url) => /\/api\/v1\/chats\/(?!new$)[^/]+$/.test(url.pathname),
			async (route) => {
				const request = route.request();
				if (failed === 0 && request.method() === 'POST' && (request.postData() ?? '').includes('"history"')) {
					failed++;
					await route.fulfill({ status: 500, contentType: 'application/json', body: '{"detail":"存储暂时不可用"}' });
					return;
				}
				await route.continue();
			}
		);
		await ask(page, '保存会失败的问题');
		await waitForChatAddress(page);
		await waitForReplyEnd(page);
		await page.getByText('存储暂时不可用').first().waitFor();
		expect(failed).toBe(1);
		expect((await assistantTexts(page))[0]).toContain('下面是本地示例回答');

		const id = chatIdOf(page);
		const before = await api<StoredChat>(token, `/chats/${id}`);
		expect(storedBranch(before)).toHaveLength(1);

		await ask(page, '第二个问题');
		await waitForReplyEnd(page);
		const after = await until(
			() => api<StoredChat>(token, `/chats/${id}`),
			(c) => storedBranch(c).length === 4 && !!storedBranch(c)[3].done
		);
		expect(storedBranch(after).map((m) => m.role)).toEqual(['user', 'assistant', 'user', 'assistant']);
		expect(storedBranch(after)[1].content).toContain('下面是本地示例回答');
		await context.close();
	});
});
