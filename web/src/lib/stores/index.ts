// The application's named client stores. Every store notifies its subscribers synchronously,
// including on subscription; code outside components reads them with `get`.
import { writable, type Writable } from 'svelte/store';
import { APP_NAME, DEFAULT_MODEL } from '$lib/constants';
import { readItem, readJSON, writeItem } from '$lib/utils/storage';
import type { BackendConfig, SessionUser, Settings, AgentModel, UploadWizardStatus } from './types';

export type * from './types';

// Session and configuration
export const config = writable<BackendConfig | undefined>(undefined);
export const WEBUI_NAME = writable<string>(APP_NAME);
export const user = writable<SessionUser | undefined>(undefined);
export const guestuser = writable<SessionUser | undefined>(undefined);
export const clientID = writable<string>('');
export const theme = writable<string>('dark');

export const DEFAULT_SETTINGS: Settings = {
	options: {},
	models: [DEFAULT_MODEL],
	titleAutoGenerateModel: DEFAULT_MODEL,
	titleGenerationPrompt:
		'我希望你能充当一个标题生成器，为我的文章生成一个引人注目的标题。我会提供文章主题和关键词，你需要保持标题简洁，不超过20个字，并确保意思不变。回复会使用主题的语言类型。我的主题是“{{prompt}}”'
};
export const settings = writable<Settings>({ ...DEFAULT_SETTINGS, options: {} });

// Layout flags
export const showSidebar = writable(false);
export const showLeftNav = writable(true);
export const isLoading = writable(false);
export const Loading = writable(true);
export const activeTab = writable(0);
export const section = writable('');
export const isOpen = writable(false);
export const crash = writable(false);

// Conversations
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Any = any;
export const chats = writable<Any[]>([]);
export const chatId = writable<string>('');
export const selectedChatId = writable<string>('');
export const chatMessages = writable<Any[]>([]);
export const _tags = writable<Any[]>([]);
export const models = writable<Any[]>([]);
export const selectedModel = writable<string>(DEFAULT_MODEL);
export const prompts = writable<Any[]>([]);
export const userPrompts = writable<string>('');
export const externalUserPrompt = writable<Any>('');
export const modelfiles = writable<Any[]>([]);
export const documents = writable<Any[]>([
	{ collection_name: 'collection_name', filename: 'filename', name: 'name', title: 'title' },
	{ collection_name: 'collection_name1', filename: 'filename1', name: 'name1', title: 'title1' }
]);
export const selectedDoc = writable<Any>(null);
export const selectedSources = writable<Any[]>([]);

export interface InformationSource {
	type: 'knowledge_base' | 'internal_network' | 'external_network';
	title: string;
	checked: boolean;
}
export const InformationSources = writable<InformationSource[]>([
	{ type: 'knowledge_base', title: 'setUp.davovovoKnowledgeBase', checked: false },
	{ type: 'internal_network', title: 'setUp.intranetSearch', checked: false },
	{ type: 'external_network', title: 'setUp.publicNetworkSearch', checked: false }
]);
export const PoorFeedback = writable<{ title: string }[]>([
	{ title: 'setUp.Incorrect' },
	{ title: 'setUp.should' },
	{ title: 'setUp.like' },
	{ title: 'setUp.fact' },
	{ title: 'setUp.Instructions' }
]);
export const defaultSuggestionPrompts = writable<Any[]>([]);
export const suggestionPromptsComponent = writable<Any>(undefined);
export const sends = writable(true);
export const isSearching = writable(false);
export const notifyInputFlag = writable(0);

// Agents
export const EMPTY_AGENT: AgentModel = {
	id: '',
	chat_id: '',
	api_key: '',
	name: '',
	desc: '',
	prologue: '',
	version: ''
};

/** A store whose every value, the initial one included, is written to local storage. */
function persisted<T>(key: string, initial: T, serialise: (value: T) => string): Writable<T> {
	const store = writable<T>(initial);
	store.subscribe((value) => writeItem(key, serialise(value)));
	return store;
}

// The agent library panel never reopens by itself after a reload: the store starts false.
export const isAgentMode = persisted<boolean>('isAgentMode', false, (v) => (v ? 'true' : 'false'));
export const isAgentChatMode = writable(false);
export const UseAgentModel = persisted<AgentModel>(
	'UseAgentModel',
	readItem('UseAgentModel') ? readJSON<AgentModel>('UseAgentModel', { ...EMPTY_AGENT }) : { ...EMPTY_AGENT },
	(v) => JSON.stringify(v)
);
export const applications = writable<Any[]>([]);
export const myApplications = writable<Any[]>([]);
export const lists = writable<Any[]>([]);
export const favoriteList = writable<Any[]>([]);
export const isAgentsButton = writable(true);
export const isCreateAgent = writable(false);
export const savedApiKey = writable<string>('');

// Knowledge
export const knowledge = writable<Any[]>([]);
export const knowledge_list = writable<Any[]>([]);
export const knowledge_seleted = writable<Any>(null);
export const knowledge_file_list = writable<Any[]>([]);
export const knowledge_file_seleted = writable<Any>(null);
export const file_upload_status = writable<UploadWizardStatus>({
	step: 0,
	file_check_data: [],
	processing_data: { type: 'auto', chunk_size: 700, splitter: '', data: [] },
	upload_data: []
});
