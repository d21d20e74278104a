// The reply streams: the platform's chat endpoint and the agent backend's. Each request gets its
// own abort handle, returned with the response so that the stop control can end it.
import { AGENT_BACKEND_BASE_URL, OLLAMA_API_BASE_URL, WEBUI_API_ROOT_URL } from '$lib/constants';
import { send } from './http';

export interface StreamingResponse {
	res: Response;
	controller: AbortController;
}

/** Platform reply stream. Resolves with the response whatever its status; rejects when the
 *  request cannot be made. */
export async function generateChatCompletion(token: string, body: object): Promise<StreamingResponse> {
	const controller = new AbortController();
	const res = await send(`${WEBUI_API_ROOT_URL}/tools/chat`, {
		method: 'POST',
		token,
		headers: { 'Content-Type': 'application/json' },
		json: body,
		signal: controller.signal
	});
	return { res, controller };
}

/** Agent reply stream, for the conversation `chatId` opened with the application's own key. */
export async function agentChatCompletion(apiKey: string, chatId: string, body: object): Promise<StreamingResponse> {
	const controller = new AbortController();
	const res = await send(`${AGENT_BACKEND_BASE_URL}/api/application/chat_message/${encodeURIComponent(chatId)}`, {
		method: 'POST',
		headers: { 'Content-Type': 'application/json' },
		authorization: { header: 'AUTHORIZATION', value: apiKey },
		json: body,
		signal: controller.signal
	});
	return { res, controller };
}

/** In agent chat mode the reply comes from the agent backend, otherwise from the platform. */
export function unifiedChatCompletion(
	isAgentChatMode: boolean,
	token: string,
	apiKey: string,
	chatId: string,
	body: object
): Promise<StreamingResponse> {
	return isAgentChatMode ? agentChatCompletion(apiKey, chatId, body) : generateChatCompletion(token, body);
}

/** Asks the platform to stop producing a reply. The answer is not read. */
export async function cancelChatCompletion(token: string, requestId: string | null): Promise<void> {
	await send(`${OLLAMA_API_BASE_URL}/tools/cancel/${requestId === null ? 'null' : encodeURIComponent(requestId)}`, {
		token,
		headers: { 'Content-Type': 'text/event-stream' }
	});
}
