// Agent creation form: what it sends, what it refuses, and what a profile fills in.
import type { AgentCreation, AgentProfile } from '$lib/apis/agents';
import { AGENT_BACKEND_BASE_URL } from '$lib/constants';

export const AGENT_TAGS = ['我的', '精选', '办公', '通用'] as const;
export const DEFAULT_AGENT_ICON = `${AGENT_BACKEND_BASE_URL}/ui/favicon.ico`;
export const DEFAULT_HISTORY_COUNT = 5;

export type CreationMode = 'basic' | 'advanced';

export interface CreationForm {
	mode: CreationMode;
	agentName: string;
	agentDesc: string;
	opening: string;
	agentRole: string;
	prompt: string;
	historyCount: number;
	selectedTags: string[];
	apiKey: string;
	appId: string;
	icon: string;
}

export const emptyForm = (): CreationForm => ({
	mode: 'basic',
	agentName: '',
	agentDesc: '',
	opening: '',
	agentRole: '',
	prompt: '',
	historyCount: DEFAULT_HISTORY_COUNT,
	selectedTags: [],
	apiKey: '',
	appId: '',
	icon: DEFAULT_AGENT_ICON
});

/** A tag click: add it at the end, or take it out when it is already chosen. */
export const toggleTag = (tags: string[], tag: string) =>
	tags.includes(tag) ? tags.filter((t) => t !== tag) : [...tags, tag];

/** The error text that stops a save, or null when the form may be sent. */
export function validationError(form: CreationForm): string | null {
	if (form.mode === 'basic') return form.agentName ? null : '请输入智能体名称';
	return form.appId && form.apiKey ? null : '请输入应用 ID 和 API Key';
}

/** The creation body of the current mode. The advanced body carries the basic-only fields as
 *  they stand, though the advanced form does not show them. */
export function creationBody(form: CreationForm, developer: string): AgentCreation {
	const advanced = form.mode === 'advanced';
	const body: AgentCreation = {
		name: advanced ? form.agentName || '高级智能体' : form.agentName,
		desc: form.agentDesc,
		version: 'v1.0',
		developer,
		tag: [...form.selectedTags],
		type: advanced ? 'advanced' : 'normal',
		system_prompt: form.agentRole,
		prompt: form.prompt,
		dialogue_number: Number(form.historyCount),
		prologue: form.opening,
		icon: form.icon
	};
	return advanced ? { app_id: form.appId, api_key: form.apiKey, ...body } : body;
}

/** The fields a profile of the agent backend fills in. */
export function profileFields(profile: AgentProfile | null | undefined) {
	const data = profile?.data ?? {};
	return {
		appId: data.id ?? '',
		agentName: data.name ?? '',
		agentDesc: data.desc ?? '',
		opening: data.prologue ?? '',
		icon: data.icon ? `${AGENT_BACKEND_BASE_URL}${data.icon}` : DEFAULT_AGENT_ICON
	};
}

/** Cancel clears what the current mode shows; the other mode's fields stay. */
export function cancelledForm(form: CreationForm): CreationForm {
	if (form.mode === 'advanced') return { ...form, appId: '', apiKey: '' };
	return {
		...form,
		agentName: '',
		agentDesc: '',
		agentRole: '',
		prompt: '',
		opening: '',
		selectedTags: [],
		historyCount: DEFAULT_HISTORY_COUNT
	};
}

/** Text of a failed creation: the thrown text, or its `detail`, or its message. */
export function failureText(error: unknown): string {
	if (typeof error === 'string') return error;
	if (error && typeof error === 'object') {
		const { detail, message } = error as { detail?: unknown; message?: unknown };
		if (typeof detail === 'string') return detail;
		if (detail !== undefined) return JSON.stringify(detail);
		if (typeof message === 'string') return message;
	}
	return String(error);
}
