// Message display against the stand-in backend: a reply streams in progressively and ends as it
// is drawn when the chat is opened again; copying, rating, editing and switching branches.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { APP_URL, launchBrowser } from './fixtures';
import { api, ask, chatIdOf, openChatPage as openChat, until, waitForReplyEnd, type StoredChat } from './chat-steps';

let browser: Browser;
beforeAll(async () => {
	browser = await launchBrowser();
});
afterAll(async () => {
	await browser?.close();
});

const openChatPage = (slowMs = 0) => openChat(browser, { slowMs });

const storedMessages = async (token: string, id: string) =>
	Object.values((await api<StoredChat>(token, `/chats/${id}`)).chat.history.messages);

describe('message display', () => {
	it('draws a streamed reply progressively and ends as the reopened chat draws it at once', async () => {
		const { context, page, errors } = await openChatPage(60);
		await ask(page, '请用代码和公式解释求和');
		const reply = page.locator('.response-message .chat-assistant').first();
		await reply.waitFor();
		// Watch the reply grow while it streams.
		const lengths: number[] = [];
		for (let i = 0; i < 200 && !(await page.getByRole('button', { name: '开启新对话' }).count()); i++) {
			lengths.push((await reply.innerText()).length);
			await page.waitForTimeout(50);
		}
		await waitForReplyEnd(page);
		const distinct = [...new Set(lengths)].filter((n) => n > 0);
		expect(distinct.length).toBeGreaterThanOrEqual(3);
		expect(distinct).toEqual([...distinct].sort((a, b) => a - b));

		const streamed = await reply.innerHTML();
		expect(await reply.locator('.katex').count()).toBeGreaterThanOrEqual(2);
		expect(await reply.locator('.katex-display').count()).toBe(0);
		expect(await page.locator('.code-block .copy-code-button').count()).toBe(1);
		expect(await page.locator('.code-block code.language-python .hljs-keyword').count()).toBeGreaterThan(0);

		await page.reload();
		await page.locator('.response-message .chat-assistant').first().waitFor();
		await waitForReplyEnd(page);
		expect(await page.locator('.response-message .chat-assistant').first().innerHTML()).toBe(streamed);
		expect(errors).toEqual([]);
		await context.close();
	});

	it('keeps the end of a streaming reply in view, and leaves the view where the person scrolled it', async () => {
		const { context, page, errors } = await openChatPage(40);
		await page.setViewportSize({ width: 900, height: 480 });
		const distanceFromBottom = () =>
			page.evaluate(() => {
				const list = document.getElementById('messages-container')!;
				return list.scrollHeight - list.scrollTop - list.clientHeight;
			});

		await ask(page, '请用代码和公式解释求和');
		await page.locator('.response-message .chat-assistant').waitFor();
		const whileStreaming: number[] = [];
		while (await page.getByRole('button', { name: 'stop' }).count()) {
			whileStreaming.push(await distanceFromBottom());
			await page.waitForTimeout(30);
		}
		await waitForReplyEnd(page);
		expect(await page.evaluate(() => document.getElementById('messages-container')!.scrollHeight)).toBeGreaterThan(600);
		// Between two samples a line may arrive that is not yet drawn; most samples see the end.
		whileStreaming.sort((a, b) => a - b);
		expect(whileStreaming.length).toBeGreaterThan(10);
		expect(whileStreaming[Math.floor(whileStreaming.length * 0.75)]).toBeLessThanOrEqual(2);
		// Drawing may trail the text by a frame or two; then the view rests on the end.
		expect(await until(distanceFromBottom, (distance) => distance <= 2)).toBeLessThanOrEqual(2);

		await ask(page, '再解释一遍');
		await until(() => page.locator('.response-message').count(), (count) => count === 2);
		await page.locator('#messages-container').hover();
		await page.mouse.wheel(0, -5000);
		// Chromium applies a wheel as a distance measured from where its scrolling thread last saw
		// the list, so when the list's own move to the end lands first the wheel stops short of the
		// top. Either way the view lets go of the end; a second turn of the wheel reaches the top.
		expect(await until(distanceFromBottom, (distance) => distance > 200)).toBeGreaterThan(200);
		await page.mouse.wheel(0, -5000);
		const scrollTop = () => page.evaluate(() => document.getElementById('messages-container')!.scrollTop);
		expect(await until(scrollTop, (top) => top === 0)).toBe(0);
		await waitForReplyEnd(page);
		await page.waitForTimeout(300);
		expect(await scrollTop()).toBe(0);
		expect(errors).toEqual([]);
		await context.close();
	});

	it('draws a long chat near the view only, and keeps what is on screen in place while scrolling through it', async () => {
		const { context, page, errors, token } = await openChatPage();
		// Sixty questions and answers of varied heights, each answer with a formula.
		const messages: Record<string, object> = {};
		let parentId: string | null = null;
		for (let i = 1; i <= 60; i++) {
			const paragraphs = Array.from({ length: (i % 5) + 1 }, (_, n) => `第 ${n + 1} 段：部分和 $S_${i} = ${i}(${i}+1)/2$。`);
			const q = `q${i}`;
			const a = `a${i}`;
			messages[q] = { id: q, parentId, childrenIds: [a], role: 'user', content: `第 ${i} 个问题`, timestamp: 1710000000 };
			messages[a] = { id: a, parentId: q, childrenIds: [], role: 'assistant', content: `第 ${i} 个回答\n\n${paragraphs.join('\n\n')}`, model: '', done: true, timestamp: 1710000000 };
			if (parentId) (messages[parentId] as { childrenIds: string[] }).childrenIds = [q];
			parentId = a;
		}
		const chat = { title: '很长的对话', models: [], options: {}, messages: Object.values(messages), history: { messages, currentId: 'a60' } };
		const entry = await api<{ id: string }>(token, '/chats/new', { method: 'POST', body: { chat } });

		await page.goto(`${APP_URL}/c/${entry.id}`);
		await page.getByText('第 60 个回答').waitFor();
		expect(await page.locator('[data-messages]').getAttribute('data-messages')).toBe('120');
		const drawnRows = () => page.locator('#messages-container .message[data-message-id]').count();
		expect(await drawnRows()).toBeLessThan(30);

		// Half a screen at a time to the top: the row that was at the top of the view moves by the
		// distance scrolled (to a pixel or two of rounding), while pages are drawn above it and
		// others let go below.
		const upward = await page.evaluate(async () => {
			const root = document.getElementById('messages-container')!;
			// WebKit, the window's engine, does not anchor the scroll position itself.
			root.style.overflowAnchor = 'none';
			const settle = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 20)));
			const drift: number[] = [];
			let most = 0;
			await settle();
			for (let step = 0; step < 400 && root.scrollTop > 0; step++) {
				const viewTop = root.getBoundingClientRect().top;
				const row = [...root.querySelectorAll<HTMLElement>('.message[data-message-id]')].find(
					(element) => element.getBoundingClientRect().bottom > viewTop
				)!;
				const before = row.getBoundingClientRect().top;
				const from = root.scrollTop;
				root.scrollTop = from - root.clientHeight / 2;
				const scrolled = from - root.scrollTop;
				await settle();
				await settle();
				const after = root.querySelector(`[data-message-id="${row.dataset.messageId}"]`)!.getBoundingClientRect().top;
				drift.push(Math.abs(after - before - scrolled));
				most = Math.max(most, root.querySelectorAll('.message[data-message-id]').length);
			}
			return { drift: Math.max(...drift), steps: drift.length, most, top: root.scrollTop };
		});
		expect(upward.top).toBe(0);
		expect(upward.steps).toBeGreaterThan(10);
		expect(upward.drift).toBeLessThanOrEqual(2);
		expect(upward.most).toBeLessThan(40);
		await page.getByText('第 1 个问题', { exact: true }).waitFor();
		// the middle of the chat is let go; the last rows stay drawn
		expect(await page.getByText('第 30 个回答').count()).toBe(0);

		// Back to the end in one jump: the last answer is drawn again.
		await page.evaluate(() => {
			const root = document.getElementById('messages-container')!;
			root.scrollTop = root.scrollHeight;
		});
		await page.getByText('第 60 个回答').waitFor();
		expect(await page.getByText('第 1 个问题', { exact: true }).count()).toBe(0);
		expect(errors).toEqual([]);
		await context.close();
	});

	it('copies a reply and a code block, and rates a reply up and down', async () => {
		const { context, page, token } = await openChatPage();
		await ask(page, '解释一下部分和');
		await waitForReplyEnd(page);
		const id = chatIdOf(page);

		await page.locator('.response-message').getByRole('button', { name: '复制', exact: true }).click();
		await page.getByText('复制到剪贴板成功！').waitFor();
		const copied = await page.evaluate(() => navigator.clipboard.readText());
		const stored = await until(() => storedMessages(token, id), (list) => list.some((m) => m.role === 'assistant' && m.content));
		expect(copied).toBe(stored.find((m) => m.role === 'assistant')!.content);

		await page.getByRole('button', { name: '复制代码' }).click();
		await page.getByRole('button', { name: '已复制' }).waitFor();
		expect(await page.evaluate(() => navigator.clipboard.readText())).toContain('def partial_sum');
		await page.getByRole('button', { name: '复制代码' }).waitFor({ timeout: 3000 });

		await page.getByRole('button', { name: '好', exact: true }).click();
		await page.getByText('感谢您的反馈').first().waitFor();
		expect(await page.getByRole('button', { name: '好', exact: true }).getAttribute('aria-pressed')).toBe('true');
		let rated = await until(() => storedMessages(token, id), (list) => list.some((m) => m.rating === 1));
		expect(rated.find((m) => m.role === 'assistant')?.rating).toBe(1);

		await page.getByRole('button', { name: '不好', exact: true }).click();
		await page.getByText('请与我们分享更多信息：').waitFor();
		for (const reason of ['代码不正确', '不应该使用记忆', '不喜欢这种风格', '与事实不符', '未完全遵循指令']) {
			await page.getByRole('button', { name: reason }).waitFor();
		}
		await page.getByRole('button', { name: '与事实不符' }).click();
		await page.getByText('请与我们分享更多信息：').waitFor({ state: 'detached' });
		rated = await until(() => storedMessages(token, id), (list) => list.some((m) => m.rating === -1));
		expect(rated.find((m) => m.role === 'assistant')?.rating).toBe(-1);
		await context.close();
	});

	it('edits a question into a new branch and switches between the branches', async () => {
		const { context, page } = await openChatPage();
		await ask(page, '第一个问题');
		await waitForReplyEnd(page);

		const question = page.locator('.user-message').first();
		await question.getByRole('button', { name: '编辑' }).click();
		const area = page.locator('textarea[id^="message-edit-"]');
		expect(await area.evaluate((el) => el === document.activeElement)).toBe(true);
		expect(await area.inputValue()).toBe('第一个问题');
		await area.fill('改过的问题');
		await page.getByRole('button', { name: '保存并提交' }).click();
		await page.locator('.user-message #user-message', { hasText: '改过的问题' }).waitFor();
		await waitForReplyEnd(page);
		await page.getByText('2 / 2').first().waitFor();
		expect(await page.locator('.response-message .chat-assistant').first().innerText()).toContain('改过的问题');

		await page.locator('.user-message').first().getByRole('button', { name: 'previous' }).click();
		await page.locator('.user-message #user-message', { hasText: '第一个问题' }).waitFor();
		await page.getByText('1 / 2').first().waitFor();
		expect(await page.locator('.response-message .chat-assistant').first().innerText()).toContain('第一个问题');

		await page.locator('.user-message').first().getByRole('button', { name: 'next' }).click();
		await page.locator('.user-message #user-message', { hasText: '改过的问题' }).waitFor();
		await context.close();
	});

	it('edits an earlier answer in place and deletes a later question', async () => {
		const { context, page, token } = await openChatPage();
		await ask(page, '问题甲');
		await waitForReplyEnd(page);
		await ask(page, '问题乙');
		await page.locator('.user-message #user-message', { hasText: '问题乙' }).waitFor();
		await until(() => page.locator('.response-message').count(), (n) => n === 2);
		await waitForReplyEnd(page);
		const id = chatIdOf(page);

		// The last answer offers no edit; the earlier one does.
		expect(await page.locator('.response-message').nth(1).getByRole('button', { name: '编辑' }).count()).toBe(0);
		const first = page.locator('.response-message').first();
		const original = (await storedMessages(token, id)).find((m) => m.role === 'assistant' && m.content.includes('问题甲'))!;
		await first.getByRole('button', { name: '编辑' }).click();
		expect(await first.locator('textarea').inputValue()).toBe(original.content);
		await first.locator('textarea').fill('**改写后的回答**');
		await first.getByRole('button', { name: '保存' }).click();
		await first.locator('.chat-assistant strong', { hasText: '改写后的回答' }).waitFor();
		const edited = await until(
			() => storedMessages(token, id),
			(list) => list.some((m) => m.content === '**改写后的回答**')
		);
		const answer = edited.find((m) => m.content === '**改写后的回答**')!;
		expect(answer.id).toBe(original.id);
		expect(answer.originalContent).toBe(original.content);

		// The first question cannot be deleted; the second can, with its answer.
		expect(await page.locator('.user-message').first().getByRole('button', { name: '删除' }).count()).toBe(0);
		await page.locator('.user-message').nth(1).hover();
		await page.locator('.user-message').nth(1).getByRole('button', { name: '删除' }).click();
		await until(() => page.locator('.user-message').count(), (n) => n === 1);
		expect(await page.locator('.response-message').count()).toBe(1);
		await context.close();
	});

	it('greets a new chat and shows the time of a message on hover', async () => {
		const { context, page } = await openChatPage();
		await page.getByText('今天我能帮你做什么？').waitFor();
		expect(await page.getByText('你好').first().isVisible()).toBe(true);
		await ask(page, '几点了');
		await waitForReplyEnd(page);
		const time = page.locator('.response-message .message-time');
		expect(await time.textContent()).toMatch(/^\d{2}\/\d{2}\/\d{4} \d{2}:\d{2}$/);
		expect(await time.evaluate((el) => getComputedStyle(el).visibility)).toBe('hidden');
		await page.locator('.response-message').hover();
		expect(await time.evaluate((el) => getComputedStyle(el).visibility)).toBe('visible');
		await context.close();
	});
});
