// Start-up and memory figures of the full application, side by side with a minimal WebKitGTK
// window showing a plain page, all in one run on one Xvfb display. Prints figures; passes or
// fails nothing. scripts/bench-app.sh builds what it needs and runs it.
//
// Environment: VELTRA_BIN, MINIMAL_WINDOW_BIN, VELTRA_BACKEND_BIN, VELTRA_BACKEND_PORT (as the
// web build, default 8765), RUNS (start-up runs of each after one warm-up, default 5).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { REPLY_END, ask, replyState } from './chat.mjs';
import { descendants, pss, reap, startBackend, startDriver, startXvfb, waitFor } from './webdriver.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const exe = resolve(process.env.VELTRA_BIN ?? join(root, 'build/veltra'));
const minimalBin = resolve(process.env.MINIMAL_WINDOW_BIN ?? join(root, 'build/host/bench/minimal_window'));
const backendBin = resolve(process.env.VELTRA_BACKEND_BIN ?? join(root, 'build/backend/veltra-backend'));
const port = Number(process.env.VELTRA_BACKEND_PORT ?? 8765);
const runs = Number(process.env.RUNS ?? 5);
const SETTLE_MS = 1000; // memory is read this long after the page is drawn
const CHAT_MESSAGES = 100;

const work = mkdtempSync(join(tmpdir(), 'veltra-bench-app-'));
const plainPage = join(work, 'plain');
mkdirSync(plainPage);
writeFileSync(join(plainPage, 'index.html'), '<!doctype html><meta charset="utf-8"><title>plain</title><p>A plain page.</p>\n');

const median = (values) => {
	const v = [...values].sort((a, b) => a - b);
	return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

function memoryOf(pid) {
	const children = descendants(pid);
	const sum = (prefix) => children.filter((p) => p.name.startsWith(prefix)).reduce((total, p) => total + pss(p.pid), 0);
	return { host: pss(pid), network: sum('WebKitNetworkP'), web: sum('WebKitWebProces') };
}

/** One start: spawn, read the probe's drawn time, let memory settle, read PSS, close, wait for all. */
async function startOnce(command, args, env) {
	const spawned = Date.now();
	const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'ignore'] });
	let out = '';
	child.stdout.on('data', (chunk) => (out += chunk));
	const times = await waitFor(`${command} to draw its page`, () => {
		if (child.exitCode !== null) throw new Error(`it exited with ${child.exitCode}`);
		const match = /^probe: (.+)$/m.exec(out);
		return match && JSON.parse(match[1]);
	}, { ms: 60000, every: 10 });
	await sleep(SETTLE_MS);
	const memory = memoryOf(child.pid);
	const all = [child.pid, ...descendants(child.pid).map((p) => p.pid)];
	child.kill('SIGTERM'); // both windows close on SIGTERM like on their close button
	await reap(all, 10000); // WebKit's processes outlive their parent for a moment
	return { load: times.load - spawned, ms: times.drawn - spawned, ...memory };
}

const kB = (value) => String(Math.round(value));
const ratio = (a, b) => (b ? (a / b).toFixed(3) : '-');
const row = (label, a, b, goal = '') =>
	console.log(`${label.padEnd(34)} ${kB(a).padStart(10)} ${kB(b).padStart(10)} ${ratio(a, b).padStart(7)}  ${goal}`);

let xvfb, backend, driver, session;
try {
	xvfb = await startXvfb();
	backend = await startBackend({ binary: backendBin, port, replyDelayMs: 2 });
	const env = {
		...process.env,
		DISPLAY: xvfb.display,
		XDG_DATA_HOME: join(work, 'data'),
		XDG_CACHE_HOME: join(work, 'cache'),
		NO_AT_BRIDGE: '1'
	};
	const app = [exe, ['--probe', join(here, 'probes/new-chat-drawn.js')]];
	const minimal = [minimalBin, [plainPage, join(here, 'probes/plain-drawn.js')]];

	// The warm-up start registers the guest; every measured start reopens that profile.
	await startOnce(...app, env);
	await startOnce(...minimal, env);
	const results = { app: [], minimal: [] };
	for (let i = 0; i < runs; i++) {
		results.app.push(await startOnce(...app, env));
		results.minimal.push(await startOnce(...minimal, env));
	}
	const med = (who, key) => median(results[who].map((r) => r[key]));

	console.log(`== Start-up: median of ${runs} starts each after one warm-up, Xvfb, the session kept in the profile`);
	console.log(`${''.padEnd(34)} ${'veltra'.padStart(10)} ${'minimal'.padStart(10)} ${'ratio'.padStart(7)}  goal`);
	row('start to load event (ms)', med('app', 'load'), med('minimal', 'load'));
	row('start to page drawn (ms)', med('app', 'ms'), med('minimal', 'ms'), 'ratio <= 1.5 (new-chat page vs plain page)');
	row('host PSS at start (kB)', med('app', 'host'), med('minimal', 'host'), 'ratio <= 1.1');
	row('network process PSS at start (kB)', med('app', 'network'), med('minimal', 'network'));
	row('web process PSS at start (kB)', med('app', 'web'), med('minimal', 'web'));

	// The scenario, driven through WebDriver: a reply with code and formulas, a reply stopped
	// midway, the agent library; then one chat grown to a hundred messages.
	driver = await startDriver({ env });
	session = await driver.newSession(exe, ['--automation']);
	const host = session.appPid;
	await session.waitForElement('#chat-textarea', { ms: 30000 });
	const token = await session.execute("return localStorage.getItem('token')");
	const account = await (await fetch(`${backend.url}/api/v1/auths/`, { headers: { Authorization: `Bearer ${token}` } })).json();
	const saved = await fetch(`${backend.url}/api/v1/users/${account.id}/apikey`, {
		method: 'POST',
		headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
		body: JSON.stringify({ api_key: 'k'.repeat(36) })
	});
	if (!saved.ok) throw new Error(`the API key was not saved: ${saved.status}`);
	await session.navigate('app://localhost/'); // the page reads the key when it starts
	await session.waitForElement('html[data-started] #chat-textarea', { ms: 30000 });
	await sleep(SETTLE_MS);
	const atStart = memoryOf(host);

	const finish = (questions) =>
		waitFor('a reply', async () => {
			const state = await replyState(session);
			return state.messages === 2 * questions && !state.running && state.text.includes(REPLY_END);
		}, { ms: 60000, every: 20 });
	await ask(session, '怎样用 Python 计算前 n 个正整数之和？');
	await finish(1);
	await ask(session, '再详细解释一下求和公式的推导');
	await waitFor('the second reply', async () => (await replyState(session)).text.length > 0 && (await replyState(session)).rows === 2);
	// With the fast pace the reply may end before the click lands; the benchmark goes on either way.
	await session.find('button.send.stop').then((stop) => session.click(stop)).catch(() => {});
	await session.click(await session.waitForElement('aside button', { text: '更多' }));
	await session.click(await session.waitForElement('section[aria-label="智能体库"] [role="tab"]', { text: '商城' }));
	await session.waitForElement('section[aria-label="智能体库"] article');
	await session.click(await session.find('aside button.new-chat'));
	await sleep(2 * SETTLE_MS);
	const afterScenario = memoryOf(host);

	for (let asked = 0; asked < CHAT_MESSAGES / 2; asked++) {
		await ask(session, `第 ${asked + 1} 个问题：怎样计算前 n 个正整数之和？`);
		await finish(asked + 1);
	}
	const { messages } = await replyState(session);
	await sleep(2 * SETTLE_MS);
	const afterChat = memoryOf(host);
	const minimalAfterLoad = {
		host: med('minimal', 'host'),
		network: med('minimal', 'network'),
		web: med('minimal', 'web')
	};

	console.log('\n== Memory after the scenario (veltra under WebDriver) vs the minimal window after its load');
	console.log(`${''.padEnd(34)} ${'veltra'.padStart(10)} ${'minimal'.padStart(10)} ${'ratio'.padStart(7)}  goal`);
	row('host PSS (kB)', afterScenario.host, minimalAfterLoad.host, 'ratio <= 1.1');
	row('network process PSS (kB)', afterScenario.network, minimalAfterLoad.network);
	row('web process PSS (kB)', afterScenario.web, minimalAfterLoad.web);

	const growth = (afterChat.web - atStart.web) / 1024;
	console.log(`\n== Web process over one ${messages}-message chat (veltra under WebDriver)`);
	console.log(`${'web process PSS at start (kB)'.padEnd(34)} ${kB(atStart.web).padStart(10)}`);
	console.log(`${'after the scenario (kB)'.padEnd(34)} ${kB(afterScenario.web).padStart(10)}`);
	console.log(`${`after ${messages} messages (kB)`.padEnd(34)} ${kB(afterChat.web).padStart(10)}`);
	console.log(`${'growth since start (MB)'.padEnd(34)} ${growth.toFixed(1).padStart(10)}  goal <= 50 MB`);
	console.log(`${'host / network PSS then (kB)'.padEnd(34)} ${kB(afterChat.host).padStart(10)} ${kB(afterChat.network).padStart(10)}`);
} finally {
	const pids = session ? [session.appPid, ...session.processes().all].filter(Boolean) : [];
	await session?.closeWindow().catch(() => {});
	await session?.delete().catch(() => {});
	await driver?.stop();
	await reap(pids, 10000);
	await backend?.stop();
	await xvfb?.stop();
	rmSync(work, { recursive: true, force: true });
}
