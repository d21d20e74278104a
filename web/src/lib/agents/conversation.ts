// Opening a conversation with an agent: the agent backend hands out a conversation id, the
// chat page switches to agent chat mode and starts a new chat when it hears "newChat".
import { openAgentChat } from '$lib/apis/agents';
import { isAgentChatMode, UseAgentModel } from '$lib/stores';
import { eventBus } from '$lib/utils/eventBus';

export interface AgentToOpen {
	id: string;
	app_id: string;
	api_key: string;
	name: string;
	desc?: string;
	prologue?: string;
	version?: string;
}

const text = (value: unknown) => (value == null ? '' : String(value));

/** Resolves true when the agent is now in use. On any failure nothing changes and nothing is
 *  shown: the agent simply stays unselected. */
export async function openAgentConversation(agent: AgentToOpen): Promise<boolean> {
	let conversationId: string | null;
	try {
		conversationId = await openAgentChat(text(agent.app_id), text(agent.api_key));
	} catch (error) {
		console.error('Could not open the agent conversation', error);
		return false;
	}
	if (conversationId === null) return false;
	UseAgentModel.set({
		id: text(agent.id),
		chat_id: conversationId,
		api_key: text(agent.api_key),
		name: text(agent.name),
		desc: text(agent.desc),
		prologue: text(agent.prologue),
		version: text(agent.version)
	});
	isAgentChatMode.set(true);
	eventBus.emit('newChat', { msg: text(agent.name) });
	return true;
}
