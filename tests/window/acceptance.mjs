// The main job in the real Veltra window, as a newcomer meets it: the built executable, driven by
// WebKitGTK's WebDriver on a private Xvfb display, against the stand-in backend, with an empty
// profile that must survive a restart.
//
//   node --test tests/window/acceptance.mjs     (tests/window/run.sh takes the backend port's lock)
//
// Environment: VELTRA_BIN (default build/veltra), VELTRA_BACKEND_BIN (default
// build/backend/veltra-backend), VELTRA_BACKEND_PORT (the port the web build points at, default
// 8765), VELTRA_SCREENSHOTS (a folder: the scenario also leaves its three screenshots there).
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { ASSISTANT, NOTICE, REPLY_END, ask as askIn, assistantTexts as textsIn, replyState as stateIn } from './chat.mjs';
import { reap, startBackend, startDriver, startXvfb, waitFor } from './webdriver.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const exe = resolve(process.env.VELTRA_BIN ?? join(root, 'build/veltra'));
const backendBin = resolve(process.env.VELTRA_BACKEND_BIN ?? join(root, 'build/backend/veltra-backend'));
const port = Number(process.env.VELTRA_BACKEND_PORT ?? 8765);
const shots = process.env.VELTRA_SCREENSHOTS ? resolve(process.env.VELTRA_SCREENSHOTS) : '';

// The five notices the chat page picks from when no API key is stored, read from the app itself.
const reminders = (() => {
	const source = readFileSync(join(root, 'web/src/lib/chat/page.ts'), 'utf8');
	const list = /REMINDER_TEXTS = \[([\s\S]*?)\];/.exec(source)?.[1] ?? '';
	return [...list.matchAll(/'([^']+)'/g)].map((m) => m[1]);
})();

const API_KEY = 'sk-' + 'a1b2c3d4e5f6'.repeat(3).slice(0, 33); // 36 characters
const FIRST_QUESTION = '怎样用 Python 计算前 n 个正整数之和？';
const SECOND_QUESTION = '再详细解释一下求和公式的推导';
const AGENT = '翻译助手';
const AGENT_QUESTION = '请把 good morning 翻译成中文';

let xvfb, backend, driver, session, profile;
const appProcesses = new Set();
const seen = {}; // what later steps compare with: token, chat id, reply texts
let broken = false;

async function shot(name) {
	if (!shots) return;
	// a toast from an earlier step would cover the top of the picture
	await waitFor('toasts to go', async () => (await session.findAll('[data-sonner-toast]')).length === 0, { ms: 8000 });
	// painting may lag a frame behind the DOM
	await session.execute('return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))').catch(() => {});
	writeFileSync(join(shots, name), await session.screenshot());
}

/** A step of the scenario; once one fails the rest are skipped, as they build on it. */
function step(name, body, timeout = 60000) {
	it(name, { timeout }, async (t) => {
		if (broken) return t.skip('an earlier step failed');
		try {
			await body(t);
		} catch (error) {
			broken = true;
			if (session) {
				const file = join(tmpdir(), `veltra-window-failure-${Date.now()}.png`);
				try {
					writeFileSync(file, await session.screenshot());
					t.diagnostic(`window at the failure: ${file}`);
				} catch {
					// the window is gone; nothing to show
				}
			}
			throw error;
		}
	});
}

async function startApp() {
	session = await driver.newSession(exe, ['--automation']);
	if (session.appPid) appProcesses.add(session.appPid);
	await session.waitForElement('#chat-textarea', { ms: 30000 });
	for (const pid of session.processes().all) appProcesses.add(pid);
}

const ask = (question) => askIn(session, question);
const replyState = () => stateIn(session);
const assistantTexts = () => textsIn(session);

async function api(path, token = seen.token) {
	const response = await fetch(`${backend.url}${path}`, { headers: { Authorization: `Bearer ${token}` } });
	assert.ok(response.ok, `${path} answered ${response.status}`);
	return response.json();
}

describe('Veltra in its own window', () => {
	before(async () => {
		for (const file of [exe, backendBin]) assert.ok(existsSync(file), `${file} is not built`);
		assert.equal(reminders.length, 5, 'the five API key notices were not found in the app sources');
		if (shots) assert.ok(existsSync(shots), `${shots} does not exist`);
		xvfb = await startXvfb();
		backend = await startBackend({ binary: backendBin, port, replyDelayMs: 10 });
		profile = mkdtempSync(join(tmpdir(), 'veltra-window-profile-'));
		driver = await startDriver({
			env: {
				...process.env,
				DISPLAY: xvfb.display,
				XDG_DATA_HOME: join(profile, 'data'),
				XDG_CACHE_HOME: join(profile, 'cache'),
				NO_AT_BRIDGE: '1'
			}
		});
	});

	after(async () => {
		await session?.delete().catch(() => {});
		const pids = [...appProcesses];
		await driver?.stop();
		// WebKit's helper processes outlive the host for a moment; wait for them before the profile goes.
		const left = await reap(pids, 5000);
		if (left.length) console.error(`killed processes that outlived the run: ${left.join(' ')}`);
		await backend?.stop();
		await xvfb?.stop();
		if (profile) rmSync(profile, { recursive: true, force: true });
	});

	step('the first start with an empty profile registers a guest and shows the new-chat page', async () => {
		await startApp();
		assert.equal(new URL(await session.url()).pathname, '/');
		const page = await session.execute(
			`return { token: localStorage.getItem('token'), started: document.documentElement.dataset.started,
			          rows: document.querySelectorAll('#messages-container .message').length,
			          history: document.querySelector('aside')?.innerText ?? '' };`
		);
		assert.ok(page.token, 'no session token was stored');
		assert.equal(page.started, 'true');
		assert.equal(page.rows, 0, 'a new chat shows no messages');
		assert.match(page.history, /暂无历史对话/);
		const account = await api('/api/v1/auths/', page.token);
		assert.equal(account.name, '游客', 'the stored token does not belong to a guest');
		seen.token = page.token;
		seen.userId = account.id;
		await session.waitForElement('#messages-container .greeting');
		await shot('new-chat.png');
	});

	step('sending without an API key shows a reminder and sends nothing', async () => {
		await ask('你好');
		const notice = await session.waitForElement(NOTICE);
		assert.ok(reminders.includes((await session.text(notice)).trim()), `unexpected notice: ${await session.text(notice)}`);
		assert.deepEqual(await api('/api/v1/chats/'), [], 'a chat was created without an API key');
	});

	step('the account menu saves a 36-character API key', async () => {
		await session.click(await session.find('#dropdownDots button.avatar'));
		await session.click(await session.waitForElement('[role="menuitem"]', { text: 'API KEY管理' }));
		const input = await session.waitForElement('input[aria-label="API Key"]:not([disabled])');
		assert.equal(API_KEY.length, 36);
		await session.sendKeys(input, API_KEY);
		await session.click(await session.waitForElement('button[type="submit"]', { text: '应用' }));
		await session.waitForElement('[data-sonner-toast]', { text: 'API Key 新增成功' });
		await waitFor('the dialog to close', async () => (await session.findAll('input[aria-label="API Key"]')).length === 0);
		assert.equal((await api(`/api/v1/users/${seen.userId}/apikey`)).api_key, API_KEY);
	});

	step('a question gets a reply that streams in and renders code and mathematics', async () => {
		await ask(FIRST_QUESTION);
		// Poll the growing answer as a person watching it would.
		const partial = [];
		const final = await waitFor(
			'the reply to finish',
			async () => {
				const state = await replyState();
				if (state.running && state.text && partial.at(-1) !== state.text.length) partial.push(state.text.length);
				return state.rows === 1 && !state.running && state.text.includes(REPLY_END) && state;
			},
			{ every: 10, ms: 30000 }
		);
		// Rendering may reshape text between polls (a formula closes, a code block ends), so count growth.
		const grew = partial.filter((length, i) => i > 0 && length > partial[i - 1]).length;
		assert.ok(grew >= 3, `the reply did not arrive in pieces: lengths ${partial.join(', ')}`);
		assert.ok(partial[0] < final.text.length / 2, `the first piece seen was already ${partial[0]} characters long`);

		const rendered = await session.execute(
			`const reply = document.querySelectorAll(arguments[0])[0];
			 const formulas = [...reply.querySelectorAll('.katex annotation')].map((a) => a.textContent);
			 return { formulas,
			          code: reply.querySelector('pre code')?.textContent ?? '', copy: reply.querySelectorAll('.copy-code-button').length,
			          dollars: reply.textContent.includes('$$') };`,
			[ASSISTANT]
		);
		// Every delimiter, "$$" included, is typeset inline in the narrow conversation column.
		assert.equal(rendered.formulas.length, 3, `expected three formulas, found ${rendered.formulas.join(' | ')}`);
		assert.match(rendered.formulas[1], /^S_n = \\frac\{n\(n\+1\)\}\{2\}/);
		assert.match(rendered.formulas[2], /\\sum_\{k=1\}\^\{n\}/);
		assert.equal(rendered.dollars, false, 'formula delimiters are left in the text');
		assert.match(rendered.code, /def partial_sum\(n: int\) -> int:/);
		assert.equal(rendered.copy, 1, 'the code block has no copy button');

		const path = new URL(await session.url()).pathname;
		assert.match(path, /^\/c\/[^/]+$/, 'the new chat did not get its own address');
		seen.chatId = path.split('/').at(-1);
		await waitFor('the chat to be saved with its reply', async () => {
			const saved = await api(`/api/v1/chats/${seen.chatId}`);
			return saved.chat?.messages?.at(-1)?.content?.includes(REPLY_END);
		});
		await waitFor('the chat in the history list', () => session.find(`aside a[href="/c/${seen.chatId}"]`));
		if (shots) {
			// show the formulas and the code block below them, under the top bar
			await session.execute(
				`const list = document.getElementById('messages-container');
				 const formula = document.querySelector(arguments[0]);
				 list.scrollTop += formula.getBoundingClientRect().top - list.getBoundingClientRect().top - 90;`,
				[`${ASSISTANT} .katex`]
			);
			await shot('streamed-reply.png');
		}
	});

	step('a second reply stops midway with the stop button', async () => {
		await ask(SECOND_QUESTION);
		await waitFor('the second reply to start', async () => {
			const state = await replyState();
			return state.rows === 2 && state.running && state.text.length > 0;
		}, { every: 10 });
		await session.click(await session.find('button.send.stop'));
		await session.waitForElement('button.send:not(.stop)');
		// The answer is drawn at most once per frame: let the last received text reach the page.
		await sleep(300);
		const stopped = (await replyState()).text;
		await sleep(1000); // the stand-in would have finished by now had the reply gone on
		const later = await replyState();
		assert.equal(later.text, stopped, 'the reply went on after it was stopped');
		assert.ok(!stopped.includes(REPLY_END), 'the reply ran to its end before the stop');
		assert.ok(stopped.length > 0);
		seen.replies = await assistantTexts();
		assert.equal(seen.replies.length, 2);
	});

	step('closing the window ends the host and its WebKit processes', async () => {
		const { app, all } = session.processes();
		assert.ok(app, 'the host process was not found');
		assert.ok(all.length >= 2, 'the host has no web and network processes');
		await session.closeWindow().catch(() => {}); // the session ends with its window
		await session.delete().catch(() => {});
		session = undefined;
		assert.deepEqual(await reap([app], 10000), [], 'the host did not exit when its window closed');
		assert.deepEqual(await reap(all, 5000), [], 'WebKit processes outlived the host');
	});

	step('a second start finds the session, the chat in the history list and both replies intact', async () => {
		await startApp();
		const token = await session.execute("return localStorage.getItem('token')");
		assert.equal(token, seen.token, 'the session did not survive the restart');
		const link = await session.waitForElement(`aside a[href="/c/${seen.chatId}"]`);
		await session.click(link);
		await waitFor('the chat to open', async () => new URL(await session.url()).pathname === `/c/${seen.chatId}`);
		const replies = await waitFor('both replies drawn', async () => {
			const texts = await assistantTexts();
			const drawn = await session.execute("return !document.querySelector('.markdown-loading')");
			return texts.length === 2 && drawn && texts;
		});
		assert.deepEqual(replies, seen.replies);
		const rendered = await session.execute(
			'const r = document.querySelector(arguments[0]); return [r.querySelectorAll(".katex").length, r.querySelectorAll("pre code").length];',
			[ASSISTANT]
		);
		assert.ok(rendered[0] === 3 && rendered[1] === 1, `the reopened reply lost its rendering: ${rendered}`);
	});

	step('an agent picked from the library answers as itself', async () => {
		const panel = 'section[aria-label="智能体库"]';
		const card = (name) =>
			session.execute(
				`return [...document.querySelectorAll(arguments[0] + ' article')].find((a) => a.querySelector('h3')?.innerText === arguments[1])?.querySelector('button') ?? null;`,
				[panel, name]
			);
		const openLibrary = async () => {
			await session.click(await session.waitForElement('aside button', { text: '更多' }));
			await session.waitForElement(panel);
		};
		await openLibrary();
		await session.click(await session.waitForElement(`${panel} [role="tab"]`, { text: '商城' }));
		const marketCard = await waitFor(`${AGENT} in the market`, () => card(AGENT));
		if (shots) {
			await session.execute('document.querySelector(arguments[0]).scrollIntoView({ block: "start" })', [panel]);
			await shot('agent-library.png');
		}
		// Taking a market agent adds it to "我的"; the panel reads that list when it opens.
		if ((await session.text(marketCard)) === '选用') {
			await session.click(marketCard);
			await session.click(await session.find('aside button.new-chat'));
			await waitFor('the library to close', async () => (await session.findAll(panel)).length === 0);
			await openLibrary();
		}
		await session.click(await session.waitForElement(`${panel} [role="tab"]`, { text: '我的' }));
		const mine = await waitFor(`${AGENT} in 我的`, () => card(AGENT));
		assert.equal(await session.text(mine), '使用');
		await session.click(mine);
		await session.waitForElement(`#chat-textarea[placeholder="给 ${AGENT} 发送消息"]`);

		await ask(AGENT_QUESTION);
		const reply = await waitFor('the agent to answer', async () => {
			const state = await replyState();
			return state.rows === 1 && !state.running && state.text.includes(REPLY_END) && state.text;
		}, { ms: 30000 });
		assert.match(reply, new RegExp(`我是「${AGENT}」`));
		assert.equal((await session.findAll(panel)).length, 0, 'the library stayed open over the conversation');
	});
});
