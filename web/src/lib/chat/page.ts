// Small rules of the chat page that do not need the page: markers carried from one message to
// the next, the notices shown without an API key, and the browser tab title.
import { v4 as uuidv4 } from 'uuid';
import type { Message } from './types';

export interface AgentType {
	label?: string;
	backendValue?: string;
	backendArgs?: unknown;
	[key: string]: unknown;
}
export type AgentLookup = (agentType: string) => Promise<AgentType | { error: unknown } | null | undefined>;

/** The agent type of the conversation: the detail of the last message's `agent.agent_type`,
 *  merged with that message's own `agent`. Null when the message has none or the lookup fails. */
export async function currentAgent(last: Message | undefined, lookup: AgentLookup): Promise<AgentType | null> {
	const agentType = last?.isAgent ? last.agent?.agent_type : undefined;
	if (!agentType) return null;
	const detail = await lookup(agentType);
	if (!detail || typeof detail !== 'object' || 'error' in detail) return null;
	return { ...detail, ...last!.agent };
}

/**
 * `additional` extended with the markers the last message carries. Fields already in
 * `additional` win. The agent marker is looked up only when `withAgent` is true.
 */
export async function withMarkers(
	additional: Partial<Message>,
	last: Message | undefined,
	withAgent: boolean,
	lookup: AgentLookup
): Promise<Partial<Message>> {
	const result: Partial<Message> = { ...additional };
	if (withAgent) {
		const agent = await currentAgent(last, lookup);
		if (agent) {
			result.isAgent ??= true;
			result.agent ??= { agent_type: agent.backendValue, backendArgs: agent.backendArgs };
		}
	}
	if (last?.isTranslate) {
		result.isTranslate ??= true;
		if (!('translate' in result)) result.translate = last.translate;
	}
	return result;
}

export const REMINDER_TEXTS = [
	'钥匙还没拿到，我可干不了活哦～快帮我去右上角 ⚙️ 设置里添加 API Key 吧！🔑',
	'嘿嘿，你的 API Key 还空着呢～点下右上角 ⚙️ 设置，帮我装上钥匙，我就开工咯！✨',
	'咦～好像还没配置 API Key 哦？快戳右上角 ⚙️，给我插上钥匙，一起干大事！🚀',
	'我这边还缺把钥匙🔑，右上角 ⚙️ 里帮我补齐，马上为你效劳！😉',
	'API Key 就差你一步啦～去右上角 ⚙️ 设置一下，让我上岗吧！😎'
];
export const API_KEY_READY_TEXT = 'API Key 已配置好，小助手已待命，快发条消息试试看吧！💬✨';

export const randomReminder = (random: () => number = Math.random) =>
	REMINDER_TEXTS[Math.min(Math.floor(random() * REMINDER_TEXTS.length), REMINDER_TEXTS.length - 1)];

/** A message-shaped notice at the end of the list; never part of the tree, never saved. */
export function makeNotice(text: string, parentId: string | null): Message {
	return {
		id: uuidv4(),
		parentId,
		childrenIds: [uuidv4()],
		role: 'system',
		content: `${text}\n`,
		done: true,
		model: '',
		timestamp: Date.now()
	};
}

/** The browser tab title: at most 30 characters of the chat title, then the product name. */
export function tabTitle(title: string, productName: string): string {
	if (!title) return productName;
	const short = title.length > 30 ? `${title.slice(0, 30)}...` : title;
	return `${short} | ${productName}`;
}

/** A new message's time: whole seconds. */
export const nowSeconds = () => Math.floor(Date.now() / 1000);
