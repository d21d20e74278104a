// Keyboard shortcuts of the application layout. Each acts on an element looked up at the moment
// of the key press, so a page that lacks the element simply does not react.

export interface Shortcut {
	/** Ctrl on Windows and Linux, Cmd on macOS. */
	mod: boolean;
	shift: boolean;
	/** Lower-case `KeyboardEvent.key` values that trigger it. */
	keys: string[];
	act: (doc: Document) => void;
}

const click = (selector: string) => (doc: Document) => doc.querySelector<HTMLElement>(selector)?.click();
const clickLast = (selector: string) => (doc: Document) => {
	const all = doc.querySelectorAll<HTMLElement>(selector);
	all[all.length - 1]?.click();
};

export const SHORTCUTS: Shortcut[] = [
	{ mod: true, shift: true, keys: ['o'], act: click('#sidebar-new-chat-button') },
	{ mod: false, shift: true, keys: ['escape'], act: (doc) => doc.getElementById('chat-textarea')?.focus() },
	// With Shift held, ";" arrives as ":" on most layouts.
	{ mod: true, shift: true, keys: [';', ':'], act: clickLast('.copy-code-button') },
	{ mod: true, shift: true, keys: ['c'], act: clickLast('.copy-response-button') },
	{ mod: true, shift: true, keys: ['s'], act: click('#sidebar-toggle-button') },
	{ mod: true, shift: true, keys: ['backspace'], act: click('#delete-chat-button') },
	{ mod: true, shift: false, keys: ['.'], act: click('#open-settings-button') },
	{ mod: true, shift: false, keys: ['/'], act: click('#show-shortcuts-button') }
];

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'preventDefault'>;

/** Runs the shortcut for a key press; true when the combination was one of ours, in which
 *  case the web view's own action is suppressed even if the target element is missing. */
export function handleShortcut(event: KeyLike, doc: Document = document): boolean {
	const mod = event.ctrlKey || event.metaKey;
	const key = event.key.toLowerCase();
	const shortcut = SHORTCUTS.find((s) => s.mod === mod && s.shift === event.shiftKey && s.keys.includes(key));
	if (!shortcut) return false;
	event.preventDefault();
	shortcut.act(doc);
	return true;
}

/** Installs the shortcuts on the document; returns the function that removes them. */
export function installShortcuts(doc: Document = document): () => void {
	const listener = (event: KeyboardEvent) => handleShortcut(event, doc);
	doc.addEventListener('keydown', listener);
	return () => doc.removeEventListener('keydown', listener);
}
