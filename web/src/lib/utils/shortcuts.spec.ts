// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { handleShortcut, installShortcuts } from './shortcuts';

function press(key: string, mods: { ctrl?: boolean; meta?: boolean; shift?: boolean } = {}) {
	const event = new KeyboardEvent('keydown', {
		key,
		ctrlKey: !!mods.ctrl,
		metaKey: !!mods.meta,
		shiftKey: !!mods.shift,
		cancelable: true,
		bubbles: true
	});
	document.dispatchEvent(event);
	return event;
}

const clicks: string[] = [];
function button(id: string, cls = '') {
	const el = document.createElement('button');
	if (id) el.id = id;
	if (cls) el.className = cls;
	el.addEventListener('click', () => clicks.push(id || `${cls}:${[...document.querySelectorAll('.' + cls)].indexOf(el)}`));
	document.body.append(el);
	return el;
}

let remove: () => void = () => {};
beforeEach(() => {
	remove();
	document.body.innerHTML = '';
	clicks.length = 0;
	remove = installShortcuts(document);
});

describe('keyboard shortcuts', () => {
	it.each([
		['o', { ctrl: true, shift: true }, 'sidebar-new-chat-button'],
		['O', { meta: true, shift: true }, 'sidebar-new-chat-button'],
		['S', { ctrl: true, shift: true }, 'sidebar-toggle-button'],
		['Backspace', { ctrl: true, shift: true }, 'delete-chat-button'],
		['.', { ctrl: true }, 'open-settings-button'],
		['/', { meta: true }, 'show-shortcuts-button']
	])('%s with %j clicks #%s', (key, mods, id) => {
		for (const other of ['sidebar-new-chat-button', 'sidebar-toggle-button', 'delete-chat-button', 'open-settings-button', 'show-shortcuts-button'])
			button(other);
		const event = press(key, mods);
		expect(clicks).toEqual([id]);
		expect(event.defaultPrevented).toBe(true);
	});

	it.each([
		[';', 'copy-code-button'],
		[':', 'copy-code-button'],
		['c', 'copy-response-button']
	])('Ctrl+Shift+%s clicks the last .%s', (key, cls) => {
		button('', cls);
		button('', cls);
		button('', cls);
		press(key, { ctrl: true, shift: true });
		expect(clicks).toEqual([`${cls}:2`]);
	});

	it('Shift+Escape focuses the chat input', () => {
		const input = document.createElement('textarea');
		input.id = 'chat-textarea';
		document.body.append(input);
		press('Escape', { shift: true });
		expect(document.activeElement).toBe(input);
	});

	it('does nothing but suppress the default when the target is missing', () => {
		button('sidebar-new-chat-button');
		button('delete-chat-button');
		const event = press('s', { ctrl: true, shift: true });
		expect(clicks).toEqual([]);
		expect(event.defaultPrevented).toBe(true);
	});

	it.each([
		['s', { ctrl: true }],
		['o', { shift: true }],
		['/', { ctrl: true, shift: true }],
		['x', { ctrl: true, shift: true }],
		['Escape', {}]
	])('leaves %s with %j alone', (key, mods) => {
		button('sidebar-toggle-button');
		button('sidebar-new-chat-button');
		button('show-shortcuts-button');
		const event = press(key, mods);
		expect(clicks).toEqual([]);
		expect(event.defaultPrevented).toBe(false);
	});

	it('stops reacting once removed', () => {
		button('open-settings-button');
		remove();
		press('.', { ctrl: true });
		expect(clicks).toEqual([]);
	});

	it('reports whether a combination was handled', () => {
		const preventDefault = vi.fn();
		expect(handleShortcut({ key: 'q', ctrlKey: true, metaKey: false, shiftKey: false, preventDefault })).toBe(false);
		expect(handleShortcut({ key: '/', ctrlKey: true, metaKey: false, shiftKey: false, preventDefault })).toBe(true);
		expect(preventDefault).toHaveBeenCalledTimes(1);
	});
});
