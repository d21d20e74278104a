// Local storage is the client's only persistence. A web view may disable or reset it, so every
// access goes through these helpers, which never throw.

export function readItem(key: string): string | null {
	try {
		return localStorage.getItem(key);
	} catch {
		return null; // storage unavailable: behave as if the key were absent
	}
}

export function writeItem(key: string, value: string): void {
	try {
		localStorage.setItem(key, value);
	} catch (error) {
		console.error(`Could not store "${key}"`, error);
	}
}

export function removeItem(key: string): void {
	try {
		localStorage.removeItem(key);
	} catch {
		// nothing stored that we could remove
	}
}

export function clearStorage(): void {
	try {
		localStorage.clear();
	} catch {
		// nothing stored that we could clear
	}
}

/** A stored JSON value, or `fallback` when the key is absent or holds text that does not parse. */
export function readJSON<T>(key: string, fallback: T): T {
	const text = readItem(key);
	if (text === null || text === '') return fallback;
	try {
		return JSON.parse(text) as T;
	} catch {
		console.warn(`Ignoring stored "${key}": not valid JSON`);
		return fallback;
	}
}

export interface SetItemEventDetail {
	key: string;
	newValue: string;
}

let announcers = 0;
let originalSetItem: Storage['setItem'] | null = null;

/**
 * While at least one caller holds an announcer, every local-storage write dispatches
 * `setItemEvent` on the window just before the value is stored. However many components
 * hold one, each write is announced exactly once and stored exactly once.
 * Returns the release function.
 */
export function announceStorageWrites(): () => void {
	if (announcers++ === 0) {
		const original = Storage.prototype.setItem;
		originalSetItem = original;
		Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
			if (this === window.localStorage) {
				const detail: SetItemEventDetail = { key, newValue: String(value) };
				const event = new CustomEvent('setItemEvent', { detail }) as CustomEvent & SetItemEventDetail;
				// Listeners read `key` and `newValue` on the event itself as well as in `detail`.
				Object.assign(event, detail);
				window.dispatchEvent(event);
			}
			original.call(this, key, value);
		};
	}
	let released = false;
	return () => {
		if (released) return;
		released = true;
		if (--announcers === 0 && originalSetItem) {
			Storage.prototype.setItem = originalSetItem;
			originalSetItem = null;
		}
	};
}
