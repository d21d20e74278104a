// Navigation helpers shared by the list and detail pages.
import { goto } from '$app/navigation';

/**
 * `url` resolved against `base` (the current address) with the query key `key` set to `value`,
 * or removed when `value` is empty. Returns the path followed by the decoded query string.
 */
export function replaceURLSearch(
	url: string,
	key: string,
	value: string | number | null | undefined,
	base: string = window.location.href
): string {
	const resolved = new URL(url, base);
	if (value === '' || value === null || value === undefined) resolved.searchParams.delete(key);
	else resolved.searchParams.set(key, String(value));
	const query = [...resolved.searchParams].map(([k, v]) => `${k}=${v}`).join('&');
	return query ? `${resolved.pathname}?${query}` : resolved.pathname;
}

/** A fresh cache-busting value: a random number in base 36, from its eighth character on. */
export const randomToken = (): string => Math.random().toString(36).substring(7);

const REFRESH_SETTLE_MS = 200;

/**
 * Makes a page re-run its data loading without a full reload: navigates to `url` (default: the
 * current address) with a fresh "random" query value, then, 200 ms later, to the current
 * address without it. Focus and scroll position stay where they are.
 */
export async function refreshPage(url = ''): Promise<void> {
	const options = { keepFocus: true, noScroll: true };
	await goto(replaceURLSearch(url || window.location.href, 'random', randomToken()), {
		...options,
		invalidateAll: true
	});
	await new Promise((resolve) => setTimeout(resolve, REFRESH_SETTLE_MS));
	await goto(replaceURLSearch(window.location.href, 'random', ''), options);
}
