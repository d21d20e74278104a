// Agents family: the market, the user's favourites and agent creation on the platform backend,
// and the two agent-backend calls that take an application's own key.
import { AGENT_BACKEND_BASE_URL, WEBUI_API_BASE_URL } from '$lib/constants';
import { webui_post } from './generic';
import { readError, readJSON, send } from './http';

export interface AgentRecord {
	id: string;
	app_id: string;
	api_key: string;
	name: string;
	desc: string;
	icon?: string;
	prologue?: string;
	version?: string;
	user_id?: string;
	favorite_id?: string;
	tag?: string[];
	developer?: string;
	type?: string;
	system_prompt?: string;
	prompt?: string;
	dialogue_number?: number;
	[key: string]: unknown;
}

export interface FavoriteRecord {
	id: string;
	agent_info: AgentRecord | null;
	is_use?: boolean;
	pinned?: unknown;
	note?: unknown;
	created_at?: unknown;
}

export interface AgentCreation {
	app_id?: string;
	api_key?: string;
	name: string;
	desc: string;
	version: string;
	developer: string;
	tag: string[];
	type: 'normal' | 'advanced';
	system_prompt: string;
	prompt: string;
	dialogue_number: number;
	prologue: string;
	icon: string;
}

export interface AgentTypeDetail {
	label?: string;
	backendValue?: string;
	backendArgs?: unknown;
	[key: string]: unknown;
}

const JSON_HEADERS = { Accept: 'application/json', 'Content-Type': 'application/json' };
const favoriteUrl = (rest: string) => `${WEBUI_API_BASE_URL}/agent_favorite/favorite/${rest}`;
const userQuery = (userId: string) => `user_id=${encodeURIComponent(userId)}`;

/** The favourites requests throw the error body's `detail` when it has one, else the body. */
async function favoriteRequest<T>(url: string, token: string, init: { method?: string; json?: unknown } = {}) {
	const res = await send(url, {
		method: init.method,
		token,
		json: init.json,
		headers: init.json === undefined ? { Accept: 'application/json' } : JSON_HEADERS
	});
	if (!res.ok) {
		const body = await readError(res);
		throw body.detail ?? body;
	}
	return (await readJSON<T>(res)) as T;
}

/** The market: every agent of the catalogue. Throws the decoded error body. */
export async function getAgentList(userId: string, token: string): Promise<AgentRecord[]> {
	const res = await send(`${WEBUI_API_BASE_URL}/agent_copy/market/list?${userQuery(userId)}`, {
		token,
		headers: JSON_HEADERS
	});
	if (!res.ok) throw await readError(res);
	return (await readJSON<AgentRecord[]>(res)) as AgentRecord[];
}

/** All of the user's agents (the "我的" tab). */
export const get_favorites_list = (userId: string, token: string) =>
	favoriteRequest<FavoriteRecord[]>(favoriteUrl(`list?${userQuery(userId)}`), token);

/** The agents the user has started using (the sidebar's "我的智能体"). */
export const get_used_favorites = (userId: string, token: string) =>
	favoriteRequest<FavoriteRecord[]>(favoriteUrl(`used?${userQuery(userId)}`), token);

/** Marks a favourite as in use; any non-empty answer counts as success. */
export const update_favorite = (
	token: string,
	favoriteId: string,
	body: { user_id: string; agent_id: string; is_use: boolean; id: string }
) =>
	favoriteRequest<unknown>(favoriteUrl(`update/${encodeURIComponent(favoriteId)}`), token, {
		method: 'PUT',
		json: body
	});

/** Asks the backend to set up the user's predefined favourites. */
export const reservation = (userId: string, token: string) =>
	favoriteRequest<unknown>(favoriteUrl(`init-predefined?${userQuery(userId)}`), token);

/** Whether the agent is in the user's list; a false value means it is not. */
export async function checkFavorite(userId: string, agentId: string, token: string): Promise<unknown> {
	if (!userId || !agentId) throw new Error('userId 或 agentId 缺失');
	// The ids go into the address as they are, like the backend expects them.
	const res = await send(favoriteUrl(`check?user_id=${userId}&agent_id=${agentId}`), {
		token,
		headers: JSON_HEADERS
	});
	if (!res.ok) {
		const body = await readError(res);
		throw new Error(typeof body.detail === 'string' && body.detail ? body.detail : '檢查收藏狀態失敗');
	}
	return readJSON<unknown>(res);
}

/** One of the platform's built-in agent types, with `backendArgs` parsed from its JSON text.
 *  Returns the generic helper's `{error}` record instead of throwing. */
export async function getAgentDetail(
	token: string,
	backendValue: string
): Promise<AgentTypeDetail | { error: { message?: unknown } }> {
	const result = (await webui_post('/agents/detail', token, { backendValue })) as
		| AgentTypeDetail
		| { error: { message?: unknown } };
	if (!result || typeof result !== 'object' || 'error' in result) return result;
	if (typeof result.backendArgs === 'string') {
		try {
			return { ...result, backendArgs: JSON.parse(result.backendArgs) };
		} catch {
			return { ...result, backendArgs: {} }; // unreadable arguments: treat as none
		}
	}
	return result;
}

/** Adds an agent to the catalogue; resolves with the created agent (its `name` is shown).
 *  Throws the answer's `detail`, else the answer, else the network error. */
export async function createAgent(token: string, body: AgentCreation): Promise<AgentRecord> {
	const res = await send(`${WEBUI_API_BASE_URL}/agent_manage/add`, {
		method: 'POST',
		token,
		json: body,
		headers: JSON_HEADERS
	});
	if (!res.ok) {
		const error = await readError(res);
		throw error.detail ?? error;
	}
	return (await readJSON<AgentRecord>(res)) as AgentRecord;
}

export interface AgentProfile {
	data?: { id?: string; name?: string; desc?: string; prologue?: string; icon?: string };
	[key: string]: unknown;
}

/** The profile of an application on the agent backend, found by the application's key. */
export async function fetchAgentInfo(apiKey: string): Promise<AgentProfile> {
	const res = await send(`${AGENT_BACKEND_BASE_URL}/api/application/profile`, {
		authorization: { header: 'AUTHORIZATION', value: apiKey }
	});
	if (!res.ok) throw new Error('接口返回错误');
	return ((await readJSON<AgentProfile>(res)) ?? {}) as AgentProfile;
}

/** Opens a conversation for an application on the agent backend; resolves with its id, or
 *  null when the backend refuses. Throws only when the request cannot be made. */
export async function openAgentChat(appId: string, apiKey: string): Promise<string | null> {
	const res = await send(`${AGENT_BACKEND_BASE_URL}/api/application/${encodeURIComponent(appId)}/chat/open`, {
		headers: { 'Content-Type': 'application/json' },
		authorization: { header: 'AUTHORIZATION', value: apiKey }
	});
	if (!res.ok) return null;
	const body = await readJSON<{ data?: unknown }>(res);
	return body?.data == null ? '' : String(body.data);
}
