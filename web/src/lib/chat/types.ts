// The chat record the client owns, stored in a chat entry's `chat` field on the platform backend.
import type { ModelOptions } from '$lib/stores';

export type FileReference =
	| { type: 'image'; url: string }
	| {
			type: 'doc';
			name: string;
			collection_name: string;
			upload_status: boolean;
			url?: string;
			error?: string;
			kb_zh_name?: string;
	  }
	| { type: 'collection'; title?: string; kb_zh_name?: string; [key: string]: unknown };

export interface CitedSource {
	index?: number;
	type?: string;
	id?: string;
	url?: string;
	doc_name?: string;
	content?: string;
	title?: string;
	[key: string]: unknown;
}

export interface UsageInfo {
	total_duration?: number;
	load_duration?: number;
	sample_count?: number;
	sample_duration?: number;
	prompt_eval_count?: number;
	prompt_eval_duration?: number;
	eval_count?: number;
	eval_duration?: number;
}

export interface Message {
	id: string;
	parentId: string | null;
	childrenIds: string[];
	role: 'user' | 'assistant' | 'system';
	content: string;
	timestamp?: number;
	files?: FileReference[];
	user?: string;
	model?: string;
	done?: boolean;
	error?: boolean;
	info?: UsageInfo;
	context?: unknown;
	docs?: CitedSource[];
	reasoning_content?: string;
	originalContent?: string;
	rating?: 1 | -1;
	recommended_questions?: string[];
	isAgent?: boolean;
	agent?: { agent_type?: string; backendArgs?: unknown };
	isTranslate?: boolean;
	translate?: unknown;
	isSample?: boolean;
	sample?: { id: string; name: string };
	raContent?: string;
}

/** The message tree: every message by id, and the last message of the current branch. */
export interface ChatHistory {
	messages: Record<string, Message>;
	currentId: string | null;
}

export interface ChatRecord {
	id?: string;
	title?: string;
	models?: string[];
	system?: string;
	options?: ModelOptions;
	messages?: Message[];
	history?: ChatHistory;
	timestamp?: number;
}

/** A chat entry as the chats endpoints return it. */
export interface ChatEntry {
	id: string;
	user_id?: string;
	title: string;
	chat?: ChatRecord;
	created_at?: number;
	updated_at?: number;
}
