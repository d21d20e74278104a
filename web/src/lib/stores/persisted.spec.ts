// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';

// The stores read storage when their module loads: each test loads a fresh copy.
async function loadStores() {
	vi.resetModules();
	return import('./index');
}

beforeEach(() => localStorage.clear());

describe('persisted stores', () => {
	it('start isAgentMode as false whatever is stored, and overwrite the key', async () => {
		localStorage.setItem('isAgentMode', 'true');
		const { isAgentMode } = await loadStores();
		expect(get(isAgentMode)).toBe(false);
		expect(localStorage.getItem('isAgentMode')).toBe('false');
		isAgentMode.set(true);
		expect(localStorage.getItem('isAgentMode')).toBe('true');
	});

	it('restore UseAgentModel from storage and write every change back as JSON', async () => {
		const agent = { id: 'a1', chat_id: 'c', api_key: 'k', name: '船舶助手', desc: '', prologue: '你好', version: '2' };
		localStorage.setItem('UseAgentModel', JSON.stringify(agent));
		const { UseAgentModel } = await loadStores();
		expect(get(UseAgentModel)).toEqual(agent);
		UseAgentModel.update((current) => ({ ...current, chat_id: 'c2' }));
		expect(JSON.parse(localStorage.getItem('UseAgentModel')!)).toEqual({ ...agent, chat_id: 'c2' });
	});

	it.each([
		['absent', null],
		['empty', ''],
		['not JSON', '{"id": "a1",']
	])('start UseAgentModel as the empty agent when the stored value is %s', async (_name, stored) => {
		if (stored !== null) localStorage.setItem('UseAgentModel', stored);
		const { UseAgentModel, EMPTY_AGENT } = await loadStores();
		expect(get(UseAgentModel)).toEqual(EMPTY_AGENT);
		expect(localStorage.getItem('UseAgentModel')).toBe(JSON.stringify(EMPTY_AGENT));
	});

	it('keep the default settings record until the application layout replaces it', async () => {
		const { settings, DEFAULT_SETTINGS } = await loadStores();
		expect(get(settings)).toEqual(DEFAULT_SETTINGS);
		expect(localStorage.getItem('settings')).toBeNull();
	});
});
