// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { announceStorageWrites, readJSON, type SetItemEventDetail } from './storage';

let seen: { key: string; newValue: string; stored: string | null }[] = [];
const listener = (event: Event) => {
	const { key, newValue } = (event as CustomEvent<SetItemEventDetail>).detail;
	// The event comes just before the write: the old value is still stored.
	seen.push({ key, newValue, stored: localStorage.getItem(key) });
};

beforeEach(() => {
	localStorage.clear();
	seen = [];
	window.addEventListener('setItemEvent', listener);
});
afterEach(() => window.removeEventListener('setItemEvent', listener));

describe('setItemEvent', () => {
	it('announces each write once, before storing it, however many announcers are held', () => {
		localStorage.setItem('locale', 'zh-CN');
		const releases = [announceStorageWrites(), announceStorageWrites(), announceStorageWrites()];
		localStorage.setItem('locale', 'en');
		expect(seen).toEqual([{ key: 'locale', newValue: 'en', stored: 'zh-CN' }]);
		expect(localStorage.getItem('locale')).toBe('en');
		releases.forEach((release) => release());
	});

	it('also announces a write of the value already stored', () => {
		localStorage.setItem('locale', 'en');
		const release = announceStorageWrites();
		localStorage.setItem('locale', 'en');
		expect(seen).toEqual([{ key: 'locale', newValue: 'en', stored: 'en' }]);
		release();
	});

	it('carries key and newValue on the event itself', () => {
		const release = announceStorageWrites();
		let event: (Event & Partial<SetItemEventDetail>) | undefined;
		const capture = (e: Event) => (event = e);
		window.addEventListener('setItemEvent', capture);
		localStorage.setItem('theme', 'light');
		window.removeEventListener('setItemEvent', capture);
		expect([event?.key, event?.newValue]).toEqual(['theme', 'light']);
		release();
	});

	it('keeps announcing until the last announcer is released, then stops', () => {
		const first = announceStorageWrites();
		const second = announceStorageWrites();
		first();
		first(); // releasing twice must not release someone else's hold
		localStorage.setItem('a', '1');
		second();
		localStorage.setItem('b', '2');
		expect(seen.map((s) => s.key)).toEqual(['a']);
		expect(localStorage.getItem('b')).toBe('2');
	});

	it('does not announce session-storage writes', () => {
		const release = announceStorageWrites();
		sessionStorage.setItem('prompt', '{}');
		expect(seen).toEqual([]);
		release();
	});
});

describe('readJSON', () => {
	it.each([
		['absent', null, {}],
		['empty', '', {}],
		['unparsable', '{"models": [', {}],
		['valid', '{"models":["m"]}', { models: ['m'] }]
	])('reads a stored settings value that is %s', (_name, stored, expected) => {
		if (stored !== null) localStorage.setItem('settings', stored);
		expect(readJSON('settings', {})).toEqual(expected);
	});
});
