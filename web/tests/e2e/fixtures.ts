// Shared helpers of the end-to-end tests: Debian's Chromium through playwright-core.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

export const APP_URL = process.env.VELTRA_APP_URL ?? 'http://127.0.0.1:4173';
export const BACKEND_URL = process.env.VELTRA_BACKEND_URL ?? 'http://127.0.0.1:8765';
export const BACKEND_DATA = process.env.VELTRA_E2E_DATA ?? '';

export async function launchBrowser(): Promise<Browser> {
	return chromium.launch({
		executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
		args: [
			'--no-sandbox',
			'--disable-gpu',
			'--disable-quic',
			'--no-first-run',
			'--disable-background-networking',
			'--disable-component-update',
			'--disable-sync'
			// No --user-data-dir: playwright refuses it and gives each browser a fresh temporary profile.
		]
	});
}

/** A fresh context (empty local storage) and page, with page errors collected for assertions. */
export async function newPage(browser: Browser): Promise<{ context: BrowserContext; page: Page; errors: string[] }> {
	const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'zh-CN' });
	await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: APP_URL });
	const page = await context.newPage();
	const errors: string[] = [];
	page.on('pageerror', (error) => errors.push(error.message));
	return { context, page, errors };
}

/** The last one-time code the stand-in backend's development sender wrote for a phone number. */
export function lastCodeFor(phone: string): string | undefined {
	const dir = join(BACKEND_DATA, 'outbox');
	const files = readdirSync(dir).filter((name) => name.includes(phone)).sort();
	const last = files.at(-1);
	if (!last) return undefined;
	return readFileSync(join(dir, last), 'utf8').match(/\b(\d{6})\b/)?.[1];
}
