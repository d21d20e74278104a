// Saving the whole tree of a chat after a reply, an edit, a rating, a deletion or a picture result.
import { get } from 'svelte/store';
import { chats, settings } from '$lib/stores';
import { getChatList, updateChatById } from '$lib/apis/chats';
import { currentBranch } from './tree';
import type { ChatHistory } from './types';

/** Whether a chat with this id is stored on the platform at all. */
export function isSavedChat(chatId: string): boolean {
	return chatId !== '' && chatId !== 'local' && get(settings).saveChatHistory !== false;
}

/** Writes `{messages, history}` of the chat and reloads the chat list. Failures propagate. */
export async function saveChat(token: string, chatId: string, history: ChatHistory): Promise<void> {
	if (!isSavedChat(chatId)) return;
	// A plain copy: the page's tree is a reactive proxy that keeps changing while we send.
	const tree = JSON.parse(JSON.stringify(history)) as ChatHistory;
	await updateChatById(token, chatId, { messages: currentBranch(tree), history: tree });
	chats.set(await getChatList(token));
}
