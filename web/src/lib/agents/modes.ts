// How the sidebar's entries switch the chat page between plain chat, agent chat, the agent
// library panel and agent creation. Navigation stays with the callers.
import {
	EMPTY_AGENT,
	isAgentChatMode,
	isAgentMode,
	isAgentsButton,
	isCreateAgent,
	UseAgentModel
} from '$lib/stores';

export function resetCurrentAgent() {
	UseAgentModel.set({ ...EMPTY_AGENT });
}

/** "新对话": plain chat with the composer's library button back. */
export function enterNewChatMode() {
	isAgentMode.set(false);
	isAgentsButton.set(true);
	isCreateAgent.set(false);
	isAgentChatMode.set(false);
	resetCurrentAgent();
}

/** "更多": the agent library panel opens over a plain chat. */
export function enterLibraryMode() {
	isAgentMode.set(true);
	isAgentsButton.set(false);
	isCreateAgent.set(false);
	isAgentChatMode.set(false);
	resetCurrentAgent();
}

/** A history entry: an earlier chat always continues as a plain chat. */
export function enterHistoryMode() {
	isAgentMode.set(false);
	isAgentsButton.set(false);
	isCreateAgent.set(false);
	isAgentChatMode.set(false);
	resetCurrentAgent();
}

/** A favourite agent: the panel and the creation form close; agent chat mode itself begins
 *  only once its conversation is open. */
export function enterFavouriteAgentMode() {
	isAgentMode.set(false);
	isAgentsButton.set(true);
	isCreateAgent.set(false);
}
