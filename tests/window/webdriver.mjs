// A small WebDriver client for WebKitGTK's own driver (WebKitWebDriver), spoken over plain HTTP,
// plus the process plumbing the window tests need: a private Xvfb display, the stand-in backend
// and a way to wait for every process a run started.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
export const KEYS = { enter: '\uE007', escape: '\uE00C' };

export class WebDriverError extends Error {
	constructor(method, path, status, value) {
		super(`${method} ${path}: ${status} ${value?.error ?? ''} ${value?.message ?? JSON.stringify(value)}`);
		this.code = value?.error;
	}
}

/** Polls `test` until it returns something truthy; throws `what` after `ms`. */
export async function waitFor(what, test, { ms = 15000, every = 50 } = {}) {
	const end = Date.now() + ms;
	let last;
	for (;;) {
		try {
			const value = await test();
			if (value) return value;
		} catch (error) {
			last = error;
		}
		if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
		await sleep(every);
	}
}

/** A port nobody listens on right now (the driver and Xvfb take numbers, not sockets). */
export function freePort() {
	return new Promise((resolve, reject) => {
		const server = createServer();
		server.on('error', reject);
		server.listen(0, '127.0.0.1', () => {
			const { port } = server.address();
			server.close(() => resolve(port));
		});
	});
}

// ---- processes ----

function parentsAndNames() {
	const table = new Map();
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
			// The name sits in parentheses and may itself contain spaces or parentheses.
			const close = stat.lastIndexOf(')');
			const name = stat.slice(stat.indexOf('(') + 1, close);
			const ppid = Number(stat.slice(close + 2).split(' ')[1]);
			table.set(Number(entry), { ppid, name });
		} catch {
			// the process ended while we looked
		}
	}
	return table;
}

/** Every living descendant of `root` as {pid, name}. */
export function descendants(root) {
	const table = parentsAndNames();
	const out = [];
	for (const [pid, { name }] of table) {
		for (let p = table.get(pid)?.ppid; p && p > 1; p = table.get(p)?.ppid) {
			if (p === root) {
				out.push({ pid, name });
				break;
			}
		}
	}
	return out;
}

export const alive = (pid) => {
	try {
		process.kill(pid, 0);
		// a zombie still answers signal 0; it has ended all the same
		return !/^\S+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
	} catch {
		return false;
	}
};

/** Waits up to `ms` for the given pids to end, then kills those left and says which they were. */
export async function reap(pids, ms = 5000) {
	const end = Date.now() + ms;
	while (pids.some(alive) && Date.now() < end) await sleep(100);
	const left = pids.filter(alive);
	for (const pid of left) {
		try {
			process.kill(pid, 'SIGKILL');
		} catch {
			// already gone
		}
	}
	return left;
}

/** Proportional set size of a process in kB, from smaps_rollup. */
export function pss(pid) {
	try {
		const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
		return match ? Number(match[1]) : 0;
	} catch {
		return 0;
	}
}

function started(child, what) {
	return new Promise((resolve, reject) => {
		child.once('error', (error) => reject(new Error(`${what} did not start: ${error.message}`)));
		child.once('spawn', resolve);
	});
}

const exited = (child) =>
	child.exitCode !== null || child.signalCode !== null
		? Promise.resolve()
		: new Promise((resolve) => child.once('exit', resolve));

async function stop(child, ms = 3000) {
	if (!child || child.exitCode !== null || child.signalCode !== null) return;
	child.kill('SIGTERM');
	const timer = setTimeout(() => child.kill('SIGKILL'), ms);
	await exited(child);
	clearTimeout(timer);
}

/** Starts Xvfb on a display number it picks itself (-displayfd). */
export async function startXvfb({ size = '1440x900x24' } = {}) {
	const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp'], {
		stdio: ['ignore', 'ignore', 'pipe', 'pipe']
	});
	await started(child, 'Xvfb');
	let log = '';
	child.stderr.on('data', (chunk) => (log += chunk));
	const display = await new Promise((resolve, reject) => {
		let text = '';
		child.stdio[3].on('data', (chunk) => {
			text += chunk;
			if (text.includes('\n')) resolve(`:${text.trim()}`);
		});
		child.once('exit', () => reject(new Error(`Xvfb exited: ${log.slice(-500)}`)));
	});
	return { display, stop: () => stop(child) };
}

/** Starts the stand-in backend on `port` with a fresh data folder and waits until it answers. */
export async function startBackend({ binary, port, replyDelayMs = 10 }) {
	const data = mkdtempSync(join(tmpdir(), 'veltra-window-data-'));
	const child = spawn(binary, ['--port', String(port), '--data', data, '--reply-delay-ms', String(replyDelayMs)], {
		stdio: ['ignore', 'ignore', 'pipe']
	});
	await started(child, 'the stand-in backend');
	let log = '';
	child.stderr.on('data', (chunk) => (log += chunk));
	const url = `http://127.0.0.1:${port}`;
	await waitFor('the stand-in backend', async () => {
		if (child.exitCode !== null) throw new Error(`it exited: ${log.slice(-500)}`);
		return (await fetch(`${url}/api/config`)).ok;
	});
	return {
		url,
		data,
		log: () => log,
		stop: async () => {
			await stop(child);
			rmSync(data, { recursive: true, force: true });
		}
	};
}

// ---- the driver ----

/** Starts WebKitWebDriver on a free port with the given environment. */
export async function startDriver({ env = process.env, binary = 'WebKitWebDriver' } = {}) {
	for (let attempt = 0; attempt < 5; attempt++) {
		const port = await freePort();
		const child = spawn(binary, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
		await started(child, 'WebKitWebDriver');
		let log = '';
		child.stderr.on('data', (chunk) => (log += chunk));
		const base = `http://127.0.0.1:${port}`;
		try {
			await waitFor('WebKitWebDriver', async () => {
				if (child.exitCode !== null) throw new Error(`it exited: ${log.slice(-300)}`);
				return (await fetch(`${base}/status`)).ok;
			}, { ms: 5000 });
			return new Driver(base, child, () => log);
		} catch (error) {
			await stop(child);
			if (attempt === 4) throw error; // someone took the port in between: try another
		}
	}
}

export class Driver {
	constructor(base, child, log) {
		this.base = base;
		this.child = child;
		this.log = log;
	}

	get pid() {
		return this.child.pid;
	}

	async request(method, path, body) {
		const response = await fetch(`${this.base}${path}`, {
			method,
			headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
			body: body === undefined ? undefined : JSON.stringify(body)
		});
		const text = await response.text();
		let value;
		try {
			value = JSON.parse(text).value;
		} catch {
			value = text;
		}
		if (!response.ok) throw new WebDriverError(method, path, response.status, value);
		return value;
	}

	/** Opens a session: the driver starts `binary` with `args` and drives its window. */
	async newSession(binary, args = ['--automation']) {
		const before = new Set(descendants(this.pid).map((p) => p.pid));
		const value = await this.request('POST', '/session', {
			capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } }
		});
		const name = binary.split('/').at(-1).slice(0, 15);
		const app = descendants(this.pid).find((p) => p.name === name && !before.has(p.pid));
		return new Session(this, value.sessionId, value.capabilities, app?.pid);
	}

	async stop() {
		await stop(this.child);
	}
}

export class Session {
	constructor(driver, id, capabilities, appPid) {
		this.driver = driver;
		this.id = id;
		this.capabilities = capabilities;
		/** The application process the driver started for this session. */
		this.appPid = appPid;
	}

	request(method, path, body) {
		return this.driver.request(method, `/session/${this.id}${path}`, body);
	}

	/** The application's WebKit processes, by kind. */
	processes() {
		const children = this.appPid ? descendants(this.appPid) : [];
		const named = (prefix) => children.filter((p) => p.name.startsWith(prefix)).map((p) => p.pid);
		return { app: this.appPid, web: named('WebKitWebProces'), network: named('WebKitNetworkP'), all: children.map((p) => p.pid) };
	}

	url() {
		return this.request('GET', '/url');
	}

	navigate(url) {
		return this.request('POST', '/url', { url });
	}

	/** The first element matching a CSS selector, or throws "no such element". */
	async find(css, from) {
		const path = from ? `/element/${from[ELEMENT]}/element` : '/element';
		return this.request('POST', path, { using: 'css selector', value: css });
	}

	findAll(css) {
		return this.request('POST', '/elements', { using: 'css selector', value: css });
	}

	/** The innermost element matching `css` whose visible text contains `text`; null when none. */
	findByText(css, text) {
		return this.execute(
			`const [css, text] = arguments;
			 const hits = [...document.querySelectorAll(css)].filter((e) => e.innerText.includes(text));
			 return hits.find((e) => !hits.some((o) => o !== e && e.contains(o))) ?? null;`,
			[css, text]
		);
	}

	/** Waits until `css` (optionally with `text`) matches an element and returns it. */
	waitForElement(css, { text, ms } = {}) {
		const what = text ? `${css} with text "${text}"` : css;
		return waitFor(what, () => (text ? this.findByText(css, text) : this.find(css)), { ms });
	}

	click(element) {
		return this.request('POST', `/element/${element[ELEMENT]}/click`, {});
	}

	sendKeys(element, text) {
		return this.request('POST', `/element/${element[ELEMENT]}/value`, { text });
	}

	clear(element) {
		return this.request('POST', `/element/${element[ELEMENT]}/clear`, {});
	}

	text(element) {
		return this.request('GET', `/element/${element[ELEMENT]}/text`);
	}

	/** Runs a function body in the page; `arguments` holds `args`, elements come back as references. */
	execute(script, args = []) {
		return this.request('POST', '/execute/sync', { script, args });
	}

	/** PNG bytes of the window's view. */
	async screenshot() {
		return Buffer.from(await this.request('GET', '/screenshot'), 'base64');
	}

	closeWindow() {
		return this.request('DELETE', '/window');
	}

	delete() {
		return this.driver.request('DELETE', `/session/${this.id}`);
	}
}
