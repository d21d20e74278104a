#!/usr/bin/env node
// First-page budget: serves the built application, opens the new-chat page in headless
// Chromium with a stubbed backend (a signed-in user), and prints
//   - the brotli-compressed bytes of every script and style sheet the page requested before it
//     was interactive (fonts and images aside), largest first, with the libraries found in them;
//   - the time to first paint and first contentful paint.
// Usage: npm run build && node scripts/first-page-budget.mjs [build dir]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { chromium } from 'playwright-core';

const BUDGET = 250 * 1024;
const buildDir = resolve(process.argv[2] ?? 'build');
const backend = process.env.VELTRA_BACKEND_URL ?? 'http://127.0.0.1:8765';
const TYPES = {
	'.html': 'text/html',
	'.js': 'text/javascript',
	'.css': 'text/css',
	'.json': 'application/json',
	'.png': 'image/png',
	'.svg': 'image/svg+xml',
	'.woff2': 'font/woff2',
	'.woff': 'font/woff',
	'.ttf': 'font/ttf'
};
// Text found in a chunk that tells which library it carries.
const SIGNATURES = {
	katex: /katex-display|KaTeX parse error/,
	'highlight.js': /hljs-(?:keyword|title)|highlightAuto/,
	marked: /marked\(\) call|walkTokens/,
	dompurify: /DOMPurify|ALLOWED_TAGS/,
	xlsx: /SheetJS|xlsx\.core/,
	'x-data-spreadsheet': /x-spreadsheet/,
	viewerjs: /viewer-canvas/,
	readability: /Readability|_grabArticle/,
	bootstrap: /bootstrap\.(?:modal|dropdown)|data-bs-toggle/,
	dayjs: /\$isDayjsObject|isDayjs/,
	idb: /openDB|deleteDB/
};

// A static server with the single-page fallback, like the desktop host.
async function serve(root) {
	const server = createServer(async (req, res) => {
		let path = join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
		try {
			if ((await stat(path)).isDirectory()) path = join(path, 'index.html');
		} catch {
			path = join(root, 'index.html');
		}
		try {
			const body = await readFile(path);
			res.writeHead(200, { 'Content-Type': TYPES[extname(path)] ?? 'application/octet-stream' });
			res.end(body);
		} catch {
			res.writeHead(404).end();
		}
	});
	await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
	return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

const json = (body) => ({
	status: 200,
	contentType: 'application/json',
	headers: { 'Access-Control-Allow-Origin': '*' },
	body: JSON.stringify(body)
});

function stubBackend(route) {
	const url = route.request().url();
	if (url.endsWith('/api/config')) return route.fulfill(json({ name: 'Nuvaro', default_models: 'qwen2.5-instruct-32b' }));
	if (url.endsWith('/api/v1/auths/'))
		return route.fulfill(json({ id: 'budget', name: 'Budget', role: 'user', token: 'budget-token' }));
	if (url.includes('/static/')) return route.fulfill({ status: 404 });
	return route.fulfill(json([]));
}

const { server, origin } = await serve(buildDir);
const browser = await chromium.launch({
	executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
	args: ['--no-sandbox', '--disable-gpu', '--no-first-run']
});
try {
	const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'zh-CN' });
	await context.addInitScript(() => localStorage.setItem('token', 'budget-token'));
	await context.route(`${backend}/**`, stubBackend);
	const page = await context.newPage();

	// Files requested before the composer was on the page, timed inside the page so that what
	// it fetches later in idle time (the answer renderer) is never counted by a late look.
	await context.addInitScript(() => {
		const mark = () => {
			if (document.getElementById('chat-textarea')) {
				window.composerShownAt = performance.now();
				observer.disconnect();
			}
		};
		const observer = new MutationObserver(mark);
		observer.observe(document, { childList: true, subtree: true });
	});
	await page.goto(`${origin}/`);
	await page.locator('#chat-textarea').waitFor({ timeout: 30_000 });
	await page.waitForLoadState('networkidle');
	const loaded = new Set(
		await page.evaluate((from) => {
			const own = [{ name: location.href, startTime: 0 }, ...performance.getEntriesByType('resource')];
			return own
				.filter((entry) => entry.name.startsWith(from) && entry.startTime <= window.composerShownAt)
				.map((entry) => new URL(entry.name).pathname);
		}, origin)
	);
	const paint = await page.evaluate(() =>
		Object.fromEntries(performance.getEntriesByType('paint').map((e) => [e.name, Math.round(e.startTime)]))
	);
	await context.close();

	const rows = [];
	for (const path of loaded) {
		if (!/\.(js|css|json|html)$/.test(path) && path !== '/') continue; // fonts and images aside
		const file = path === '/' ? join(buildDir, 'index.html') : join(buildDir, path);
		let body;
		try {
			body = await readFile(file);
		} catch {
			continue;
		}
		const brotli = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
		const text = body.toString('utf8');
		const libs = Object.entries(SIGNATURES)
			.filter(([, re]) => re.test(text))
			.map(([name]) => name);
		rows.push({ path, raw: body.length, brotli, libs });
	}
	rows.sort((a, b) => b.brotli - a.brotli);
	const total = rows.reduce((sum, r) => sum + r.brotli, 0);
	const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

	console.log('New-chat page: files loaded before it was interactive (brotli q11)');
	for (const r of rows) console.log(`  ${kb(r.brotli).padStart(9)}  ${kb(r.raw).padStart(9)} raw  ${r.path}${r.libs.length ? `  [${r.libs.join(', ')}]` : ''}`);
	console.log(`Total: ${kb(total)} compressed in ${rows.length} files (budget ${kb(BUDGET)}: ${total <= BUDGET ? 'within' : 'OVER'})`);
	console.log(`First paint: ${paint['first-paint'] ?? '?'} ms, first contentful paint: ${paint['first-contentful-paint'] ?? '?'} ms`);
} finally {
	await browser.close();
	server.close();
}
