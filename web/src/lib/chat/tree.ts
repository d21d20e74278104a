// The message tree of a chat. Every function is pure: it returns a new tree object in which only
// the records it changed are copies, so `history = op(history, ...)` redraws just those rows.
import { v4 as uuidv4 } from 'uuid';
import type { ChatHistory, Message } from './types';

/** Ids of the current branch, root first. Stops at a null parent, a parent missing from the map,
 *  or a parent already visited (a damaged record must not hang the page). */
export function branchIds(history: ChatHistory): string[] {
	const ids: string[] = [];
	const seen = new Set<string>();
	let id = history.currentId;
	while (id !== null && id !== undefined && !seen.has(id)) {
		const message = history.messages[id];
		if (!message) break;
		seen.add(id);
		ids.unshift(id);
		id = message.parentId;
	}
	return ids;
}

/** The current branch as shallow copies, root first. */
export function currentBranch(history: ChatHistory): Message[] {
	return branchIds(history).map((id) => ({ ...history.messages[id] }));
}

/** A chain built from a flat list; the ids of the list are replaced by fresh ones. */
export function convertMessagesToHistory(messages: Message[]): ChatHistory {
	const history: ChatHistory = { messages: {}, currentId: null };
	let parentId: string | null = null;
	for (const message of messages ?? []) {
		const id = uuidv4();
		history.messages[id] = { ...message, id, parentId, childrenIds: [] };
		if (parentId !== null) history.messages[parentId].childrenIds.push(id);
		parentId = id;
	}
	history.currentId = parentId;
	return history;
}

/** Messages without a parent, in the map's insertion order. */
function rootIds(history: ChatHistory, withoutSamples: boolean): string[] {
	return Object.values(history.messages)
		.filter((m) => m.parentId === null && !(withoutSamples && m.isSample))
		.map((m) => m.id);
}

/** The ids behind the "n/m" arrows of a message. */
export function siblingIds(history: ChatHistory, message: Message): string[] {
	const parent = message.parentId !== null ? history.messages[message.parentId] : undefined;
	if (message.role === 'user') {
		if (!parent) return rootIds(history, true);
		return parent.childrenIds.filter((id) => !history.messages[id]?.isSample);
	}
	return parent ? [...parent.childrenIds] : rootIds(history, false);
}

/** From `id` down through the newest child until a message without children. */
function newestLeaf(history: ChatHistory, id: string): string {
	const seen = new Set<string>();
	let current = id;
	while (!seen.has(current)) {
		seen.add(current);
		const next = history.messages[current]?.childrenIds.at(-1);
		if (next === undefined || !history.messages[next]) break;
		current = next;
	}
	return current;
}

function moveAmongSiblings(history: ChatHistory, message: Message, step: -1 | 1): ChatHistory {
	const parent = message.parentId !== null ? history.messages[message.parentId] : undefined;
	const siblings = parent ? parent.childrenIds : rootIds(history, false);
	const index = siblings.indexOf(message.id);
	if (index < 0) return history;
	const target = Math.min(Math.max(index + step, 0), siblings.length - 1);
	if (target === index) return history;
	return { messages: history.messages, currentId: newestLeaf(history, siblings[target]) };
}

export const showPreviousMessage = (history: ChatHistory, message: Message) =>
	moveAmongSiblings(history, message, -1);
export const showNextMessage = (history: ChatHistory, message: Message) =>
	moveAmongSiblings(history, message, 1);

/** Stores `message`, makes it current and appends it to its parent's children when the parent
 *  is in the tree. */
export function appendMessage(history: ChatHistory, message: Message): ChatHistory {
	const messages = { ...history.messages, [message.id]: message };
	const parent = message.parentId !== null ? history.messages[message.parentId] : undefined;
	if (parent) messages[parent.id] = { ...parent, childrenIds: [...parent.childrenIds, message.id] };
	return { messages, currentId: message.id };
}

/** An edited question becomes a new sibling after the original; the caller then asks for a reply. */
export function addEditedQuestion(
	history: ChatHistory,
	messageId: string,
	content: string
): { history: ChatHistory; messageId: string } {
	const edited = history.messages[messageId];
	if (!edited) return { history, messageId };
	const question: Message = {
		id: uuidv4(),
		parentId: edited.parentId,
		childrenIds: [],
		role: 'user',
		content
	};
	if (edited.files?.length) question.files = edited.files.map((file) => ({ ...file }));
	return { history: appendMessage(history, question), messageId: question.id };
}

function updateMessage(history: ChatHistory, messageId: string, fields: Partial<Message>): ChatHistory {
	const message = history.messages[messageId];
	if (!message) return history;
	return {
		messages: { ...history.messages, [messageId]: { ...message, ...fields } },
		currentId: history.currentId
	};
}

/** Edit of an answer in place; the text before the edit is kept. An empty edit is one space. */
export function editAnswer(history: ChatHistory, messageId: string, content: string): ChatHistory {
	const message = history.messages[messageId];
	if (!message) return history;
	return updateMessage(history, messageId, { originalContent: message.content, content: content || ' ' });
}

export const rateMessage = (history: ChatHistory, messageId: string, rating: 1 | -1): ChatHistory =>
	updateMessage(history, messageId, { rating });

/** Deletes a question together with its answers. Records stay in the map; only links change. */
export function deleteQuestion(history: ChatHistory, messageId: string): ChatHistory {
	const question = history.messages[messageId];
	const parent = question?.parentId != null ? history.messages[question.parentId] : undefined;
	if (!question || !parent) return history;

	const messages = { ...history.messages };
	const replies = question.childrenIds.filter((id) => messages[id]);
	const grandChildren = replies.flatMap((id) => messages[id].childrenIds).filter((id) => messages[id]);
	let currentId = history.currentId;
	let childrenIds: string[];
	if (grandChildren.length === 0) {
		childrenIds = [];
		currentId = parent.id;
	} else {
		for (const id of grandChildren) messages[id] = { ...messages[id], parentId: parent.id };
		childrenIds = [...parent.childrenIds, ...grandChildren];
	}
	const removed = new Set([messageId, ...replies]);
	messages[parent.id] = { ...parent, childrenIds: childrenIds.filter((id) => !removed.has(id)) };

	const next: ChatHistory = { messages, currentId };
	// A current branch that ran through the deleted question would still show it: follow the
	// parent's newest branch instead.
	if (branchIds(next).includes(messageId)) next.currentId = newestLeaf(next, parent.id);
	return next;
}

/** Stores a changed record (generated pictures attached to an answer). */
export function replaceMessage(history: ChatHistory, message: Message): ChatHistory {
	if (!history.messages[message.id]) return history;
	return { messages: { ...history.messages, [message.id]: message }, currentId: history.currentId };
}
