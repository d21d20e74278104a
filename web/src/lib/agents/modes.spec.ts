import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.hoisted(() => {
	// the agent stores write themselves to local storage as soon as they exist
	const items = new Map<string, string>();
	globalThis.localStorage = {
		getItem: (key: string) => items.get(key) ?? null,
		setItem: (key: string, value: string) => void items.set(key, String(value)),
		removeItem: (key: string) => void items.delete(key),
		clear: () => items.clear(),
		key: () => null,
		length: 0
	} as Storage;
});

import { get } from 'svelte/store';
import {
	EMPTY_AGENT,
	isAgentChatMode,
	isAgentMode,
	isAgentsButton,
	isCreateAgent,
	UseAgentModel
} from '$lib/stores';
import { enterFavouriteAgentMode, enterHistoryMode, enterLibraryMode, enterNewChatMode } from './modes';

const agent = { id: 'a', chat_id: 'c', api_key: 'k', name: 'n', desc: 'd', prologue: 'p', version: 'v1.0' };

function snapshot() {
	return {
		isAgentMode: get(isAgentMode),
		isAgentsButton: get(isAgentsButton),
		isCreateAgent: get(isCreateAgent),
		isAgentChatMode: get(isAgentChatMode),
		agentInUse: get(UseAgentModel).id !== ''
	};
}

describe('sidebar mode switches', () => {
	// Start every case from the state each switch has to undo; a second start state checks
	// that no switch depends on where it starts.
	const starts = [
		{ isAgentMode: true, isAgentsButton: false, isCreateAgent: true, isAgentChatMode: true, agent },
		{ isAgentMode: false, isAgentsButton: true, isCreateAgent: false, isAgentChatMode: false, agent: EMPTY_AGENT }
	];

	it.each([
		{ name: '新对话', run: enterNewChatMode, expected: { isAgentMode: false, isAgentsButton: true, isCreateAgent: false, isAgentChatMode: false, agentInUse: false } },
		{ name: '更多', run: enterLibraryMode, expected: { isAgentMode: true, isAgentsButton: false, isCreateAgent: false, isAgentChatMode: false, agentInUse: false } },
		{ name: 'history entry', run: enterHistoryMode, expected: { isAgentMode: false, isAgentsButton: false, isCreateAgent: false, isAgentChatMode: false, agentInUse: false } }
	])('$name sets the page modes', ({ run, expected }) => {
		for (const start of starts) {
			isAgentMode.set(start.isAgentMode);
			isAgentsButton.set(start.isAgentsButton);
			isCreateAgent.set(start.isCreateAgent);
			isAgentChatMode.set(start.isAgentChatMode);
			UseAgentModel.set(start.agent);
			run();
			expect(snapshot()).toEqual(expected);
		}
	});

	it('a favourite agent closes the panel and the form but leaves agent chat to the opened conversation', () => {
		isAgentMode.set(true);
		isAgentsButton.set(false);
		isCreateAgent.set(true);
		isAgentChatMode.set(false);
		UseAgentModel.set(agent);
		enterFavouriteAgentMode();
		expect(snapshot()).toEqual({ isAgentMode: false, isAgentsButton: true, isCreateAgent: false, isAgentChatMode: false, agentInUse: true });
	});

	it('a reset agent is written to storage with every field empty', () => {
		UseAgentModel.set(agent);
		enterNewChatMode();
		expect(JSON.parse(localStorage.getItem('UseAgentModel') ?? '')).toEqual(EMPTY_AGENT);
	});
});

beforeEach(() => localStorage.clear());
