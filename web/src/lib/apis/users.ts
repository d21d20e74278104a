// Users family: guest registration, the personal API key and the profile.
import { WEBUI_API_BASE_URL } from '$lib/constants';
import type { SessionUser } from '$lib/stores';
import { readJSON, requestJSON, send, throwDetail } from './http';

/** Registers a new guest account; throws an error with `detail`, or "游客注册失败". */
export async function autoRegisterGuestUser(): Promise<SessionUser> {
	let res: Response;
	try {
		res = await send(`${WEBUI_API_BASE_URL}/users/auto_register`, {
			method: 'POST',
			headers: { 'Content-Type': 'application/json' }
		});
	} catch {
		throw new Error('游客注册失败');
	}
	const body = await readJSON<SessionUser & { detail?: string }>(res);
	if (!res.ok || !body) throw new Error(typeof body?.detail === 'string' ? body.detail : '游客注册失败');
	return body;
}

const apiKeyUrl = (userId: string) => `${WEBUI_API_BASE_URL}/users/${encodeURIComponent(userId)}/apikey`;

/** Each API-key request turns any failed status into the failure text of its operation, keeping
 *  the server's own text after it so that the dialog can recognise a duplicate key. */
async function apiKeyRequest(
	method: string,
	userId: string,
	token: string,
	failure: string,
	api_key?: string
): Promise<string> {
	const res = await send(apiKeyUrl(userId), {
		method,
		token,
		headers: { 'Content-Type': 'application/json' },
		json: api_key === undefined ? undefined : { api_key }
	});
	const body = await readJSON<{ api_key?: string | null; detail?: unknown }>(res);
	if (!res.ok) {
		const detail = typeof body?.detail === 'string' ? body.detail : '';
		throw new Error(detail ? `${failure}: ${detail}` : failure);
	}
	return body?.api_key ?? '';
}

export const getApiKey = (token: string, userId: string) =>
	apiKeyRequest('GET', userId, token, '获取 API Key 失败');
export const addApiKey = (token: string, userId: string, apiKey: string) =>
	apiKeyRequest('POST', userId, token, '新增 API Key 失败', apiKey);
export const updateApiKey = (token: string, userId: string, apiKey: string) =>
	apiKeyRequest('PUT', userId, token, '修改 API Key 失败', apiKey);
export const deleteApiKey = async (token: string, userId: string) => {
	await apiKeyRequest('DELETE', userId, token, '删除 API Key 失败');
};

export const updateSimpleUserById = (
	token: string,
	id: string,
	profile: { name: string; profile_image_url: string; phone: string }
) =>
	requestJSON<unknown>(`${WEBUI_API_BASE_URL}/users/${encodeURIComponent(id)}/simple-update`, {
		method: 'POST',
		token,
		json: profile,
		onError: throwDetail
	});
