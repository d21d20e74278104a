// Chats family: the chat entries on the platform backend. A failed answer throws the whole decoded
// body (callers show its `detail`), except `deleteChatById`, which throws the `detail` text.
import { WEBUI_API_BASE_URL } from '$lib/constants';
import type { ChatEntry, ChatRecord } from '$lib/chat/types';
import { requestJSON, throwDetail } from './http';

const chatUrl = (path: string) => `${WEBUI_API_BASE_URL}/chats${path}`;
const id = (value: string) => encodeURIComponent(value);

/** Always sends the bearer credential, even an empty one: the backend answers with its own error. */
export const createNewChat = (token: string, chat: ChatRecord) =>
	requestJSON<ChatEntry>(chatUrl('/new'), {
		method: 'POST',
		headers: { Authorization: `Bearer ${token}` },
		json: { chat }
	});

export const getChatList = (token: string) => requestJSON<ChatEntry[]>(chatUrl('/'), { token });

export const getChatListByUserId = (token: string, userId: string) =>
	requestJSON<ChatEntry[]>(chatUrl(`/list/user/${id(userId)}`), { token });

export const getChatById = (token: string, chatId: string) =>
	requestJSON<ChatEntry>(chatUrl(`/${id(chatId)}`), { token });

/** Merges the given top-level fields into the stored record. */
export const updateChatById = (token: string, chatId: string, fields: Partial<ChatRecord>) =>
	requestJSON<ChatEntry>(chatUrl(`/${id(chatId)}`), { method: 'POST', token, json: { chat: fields } });

export const deleteChatById = (token: string, chatId: string) =>
	requestJSON<unknown>(chatUrl(`/${id(chatId)}`), { method: 'DELETE', token, onError: throwDetail });

export const getChatByShareId = (token: string, shareId: string) =>
	requestJSON<ChatEntry>(chatUrl(`/share/${id(shareId)}`), { token });

export const getTagsById = (token: string, chatId: string) =>
	requestJSON<unknown[]>(chatUrl(`/${id(chatId)}/tags`), { token });
