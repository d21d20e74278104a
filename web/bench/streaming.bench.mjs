#!/usr/bin/env node
// Reply rendering benchmark: prints figures, asserts nothing.
//
// Streams a 100 KB Markdown reply with code and mathematics in 5,000 pieces into the real
// message list in headless Chromium, once with the product's renderer and once with the literal
// one (whole text lexed again, every answer typeset again, on every piece), and opens a chat of
// 1,000 messages. Main-thread figures come from Chromium's own task trace (scheduler tasks only).
//
//   node bench/streaming.bench.mjs [--pieces 5000] [--size 100000] [--skip-literal] [--no-build]
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));
const web = join(here, '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
	const index = args.indexOf(`--${name}`);
	return index >= 0 ? Number(args[index + 1]) : fallback;
};
const PIECES = option('pieces', 5000);
const SIZE = option('size', 100_000);
const OPEN_COUNT = option('open', 1000);
const LITERAL_SAMPLE = 100;
const variants = args.includes('--skip-literal') ? ['incremental'] : ['incremental', 'literal'];

if (!args.includes('--no-build')) {
	for (const variant of variants) {
		execFileSync('npx', ['vite', 'build', '--config', join(here, 'vite.config.mjs')], {
			cwd: web,
			stdio: 'inherit',
			env: { ...process.env, BENCH_RENDERER: variant }
		});
	}
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf' };
const server = createServer((req, res) => {
	const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
	const file = join(here, '.out', path.endsWith('/') ? `${path}index.html` : path);
	if (!file.startsWith(join(here, '.out')) || !existsSync(file) || !statSync(file).isFile()) {
		res.writeHead(404).end();
		return;
	}
	res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
	createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
	executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
	args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-timer-throttling', '--disable-renderer-backgrounding']
});

// Only the scheduler's task events and the page's marks. The DevTools timeline category also logs
// every style and layout invalidation with its stack, which makes the literal renderer's trace
// larger than the biggest string Node can hold.
const TRACE_CATEGORIES = ['toplevel', 'blink.user_timing', '__metadata'];
const TASK = 'ThreadControllerImpl::RunTask';

/** Renderer main-thread tasks between two user-timing marks of a trace. */
function tasksBetween(events, startMark, endMark) {
	const mark = (name) => events.find((e) => e.name === name && e.cat?.includes('blink.user_timing'));
	const from = mark(startMark);
	const to = mark(endMark);
	if (!from || !to) throw new Error(`marks ${startMark}/${endMark} missing from the trace`);
	// The page's main thread is the one that recorded the marks; a task run inside another
	// (a nested run loop) is already counted in the outer one.
	const tasks = events
		.filter((e) => e.ph === 'X' && e.name === TASK && e.pid === from.pid && e.tid === from.tid && e.ts + e.dur >= from.ts && e.ts <= to.ts)
		.sort((a, b) => a.ts - b.ts);
	let outerEnd = -Infinity;
	return tasks.filter((task) => {
		if (task.ts + task.dur <= outerEnd) return false;
		outerEnd = task.ts + task.dur;
		return true;
	});
}

// `tdur` is the thread's CPU time, `dur` the wall time. On a busy machine the wall time of a
// task includes time the thread waited for a core; both are printed, CPU first.
const sum = (tasks, field = 'tdur') => tasks.reduce((total, task) => total + (task[field] ?? task.dur), 0) / 1000;
const longest = (tasks, field = 'tdur') => tasks.reduce((max, task) => Math.max(max, task[field] ?? task.dur), 0) / 1000;
const both = (f, tasks) => ({ cpu: f(tasks, 'tdur'), wall: f(tasks, 'dur') });
const pair = ({ cpu, wall }) => `${ms(cpu)} CPU / ${ms(wall)} wall`;
const ms = (value) => `${value.toFixed(value < 10 ? 3 : 1)} ms`;

async function run(variant) {
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	page.on('pageerror', (error) => console.error(`[${variant}] page error:`, error.message));
	await page.goto(`${base}/${variant}/index.html`);
	await page.waitForFunction(() => 'bench' in window);

	const tenth = Math.round(PIECES / 10);
	await page.evaluate(async ({ size, count }) => {
		window.pieces = window.bench.pieces(size, count);
		await window.bench.startReply();
	}, { size: SIZE, count: PIECES });

	await browser.startTracing(page, { categories: TRACE_CATEGORIES });
	// The literal renderer's cost grows with the text on every piece; streaming all 5,000 pieces
	// through it takes most of an hour on a shared machine. It is timed over the first and the
	// last LITERAL_SAMPLE pieces, everything between arriving as one piece, and its whole-reply
	// time is estimated from the two (the per-piece cost grows linearly with the length, so the
	// average of the two ends is the average piece).
	const full = variant === 'incremental';
	const sample = full ? tenth : Math.min(tenth, LITERAL_SAMPLE);
	const wall = await page.evaluate(async ({ count, sample, full }) => {
		const started = performance.now();
		performance.mark('stream-start');
		await window.bench.stream(window.pieces, 0, sample);
		performance.mark('first-sample-end');
		if (full) await window.bench.stream(window.pieces, sample, count - sample);
		else await window.bench.stream([window.pieces.slice(sample, count - sample).join('')], 0, 1);
		performance.mark('last-sample-start');
		await window.bench.stream(window.pieces, count - sample, count);
		await window.bench.finishReply();
		performance.mark('stream-end');
		return performance.now() - started;
	}, { count: PIECES, sample, full });
	const trace = JSON.parse((await browser.stopTracing()).toString()).traceEvents;

	const all = tasksBetween(trace, 'stream-start', 'stream-end');
	const first = tasksBetween(trace, 'stream-start', 'first-sample-end');
	const last = tasksBetween(trace, 'last-sample-start', 'stream-end');
	const streamedHtml = await page.evaluate(() => window.bench.replyHtml());
	const formulas = await page.evaluate(() => document.querySelectorAll('.chat-assistant .katex').length);
	const text = await page.evaluate(() => window.pieces.join(''));
	const atOnceHtml = await page.evaluate((t) => window.bench.renderAtOnce(t), text);

	let open;
	if (variant === 'incremental') {
		await page.evaluate(() => window.bench.clear());
		await browser.startTracing(page, { categories: TRACE_CATEGORIES });
		const openMs = await page.evaluate(async (count) => {
			performance.mark('open-start');
			const shown = await window.bench.open(count);
			performance.mark('open-shown');
			// Let the rows near the view settle, then scroll to the top, half a screen a frame.
			await new Promise((resolve) => setTimeout(resolve, 200));
			const root = document.getElementById('messages-container');
			while (root.scrollTop > 0) {
				root.scrollTop -= root.clientHeight / 2;
				await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
			}
			performance.mark('open-all');
			return { shown, drawn: window.bench.drawnRows() };
		}, OPEN_COUNT);
		const openTrace = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
		const untilShown = tasksBetween(openTrace, 'open-start', 'open-shown');
		const afterShown = tasksBetween(openTrace, 'open-shown', 'open-all');
		open = {
			...openMs,
			shownCpu: sum(untilShown),
			shownTask: both(longest, untilShown),
			scrollTime: both(sum, afterShown),
			scrollLongest: both(longest, afterShown)
		};
	}
	await page.close();
	const firstPerPiece = { cpu: sum(first) / sample, wall: sum(first, 'dur') / sample };
	const lastPerPiece = { cpu: sum(last) / sample, wall: sum(last, 'dur') / sample };
	return {
		variant,
		wall,
		estimated: !full,
		sample,
		total: full
			? both(sum, all)
			: { cpu: ((firstPerPiece.cpu + lastPerPiece.cpu) / 2) * PIECES, wall: ((firstPerPiece.wall + lastPerPiece.wall) / 2) * PIECES },
		longest: full ? both(longest, all) : both(longest, [...first, ...last]),
		firstPerPiece,
		lastPerPiece,
		identical: streamedHtml === atOnceHtml,
		htmlLength: streamedHtml.length,
		formulas,
		open
	};
}

const results = [];
for (const variant of variants) {
	const result = await run(variant);
	results.push(result);
	console.log(`\n${variant} renderer: ${PIECES} pieces, ${SIZE} characters`);
	console.log(
		`  main-thread time, whole reply  ${pair(result.total)}   ${result.estimated ? `(estimated from the first and last ${result.sample} pieces)` : `(stream took ${ms(result.wall)})`}`
	);
	console.log(`  longest task                   ${pair(result.longest)}${result.estimated ? `   (first and last ${result.sample} pieces)` : ''}`);
	const part = result.estimated ? `${result.sample} pieces` : '10 %';
	console.log(`  ${`time per piece, first ${part}`.padEnd(33)}${pair(result.firstPerPiece)}`);
	console.log(`  ${`time per piece, last ${part}`.padEnd(33)}${pair(result.lastPerPiece)}   (CPU ratio ${(result.lastPerPiece.cpu / result.firstPerPiece.cpu).toFixed(2)})`);
	console.log(`  streamed HTML identical to rendering the final text at once: ${result.identical} (${result.htmlLength} characters, ${result.formulas} formulas typeset)`);
	if (result.open) {
		console.log(`  open a chat of ${OPEN_COUNT} messages: shown after ${ms(result.open.shown)} wall, ${ms(result.open.shownCpu)} main-thread CPU, longest task ${pair(result.open.shownTask)}`);
		console.log(`    scrolled to its top half a screen a frame: ${pair(result.open.scrollTime)}, longest task ${pair(result.open.scrollLongest)}, ${result.open.drawn} rows drawn at the end`);
	}
}
if (results.length === 2) {
	console.log(`\nliteral / incremental main-thread CPU time: ${(results[1].total.cpu / results[0].total.cpu).toFixed(1)} x`);
}
await browser.close();
server.close();
