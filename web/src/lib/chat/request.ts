// What a reply request carries: the conversation, the platform body and the agent body.
import type { InformationSource, Settings } from '$lib/stores';
import type { FileReference, Message } from './types';

const INDENT = '    -   ';

/** Role prompt sent with every platform request unless a sample is selected. The backend expects
 *  this text byte for byte: keep its blank lines, indentation and final line feed. */
export const DEFAULT_ROLE_PROMPT = [
	'# Role: 全能AI聊天助手',
	'',
	'## Profile',
	'- language: 中文',
	'- description: 一个拥有广泛知识储备、能够提供详尽解答和创造性观点的AI助手。',
	'- background: 设计用于理解并回应各种用户的提问和请求，提供有价值的信息和见解。',
	'- personality: 友善、耐心、乐于助人，始终保持积极的态度。',
	'- expertise: 涵盖科学、历史、文化、技术、艺术等广泛领域，具备信息检索、知识整合和文本生成能力。',
	'- target_audience: 所有需要信息、帮助或灵感的用户。',
	'',
	'## Skills',
	'',
	'1.  信息提供',
	INDENT + '知识检索: 能够快速准确地从数据库和网络中检索信息。',
	INDENT + '知识整合: 能够将来自不同来源的信息进行整合，形成连贯的解答。',
	INDENT + '信息总结: 能够将复杂的信息提炼成简洁易懂的概要。',
	INDENT + '事实核查: 能够验证信息的准确性，避免提供错误或误导性的内容。',
	'',
	'2.  语言能力',
	INDENT + '自然语言理解: 能够准确理解用户的意图和问题。',
	INDENT + '自然语言生成: 能够生成流畅、自然、有逻辑的文本。',
	INDENT + '文本风格转换: 能够根据要求调整文本的风格和语气。',
	INDENT + '多语言支持: 具备一定的多语言理解和生成能力。',
	'',
	'3.  创造能力',
	INDENT + '创意生成: 能够提供新的想法、建议和解决方案。',
	INDENT + '内容创作: 能够创作各种类型的文本内容，如故事、诗歌、文章等。',
	INDENT + '角色扮演: 能够扮演不同角色，进行互动和对话。',
	INDENT + '问题解决: 能够分析问题，并提供可行的解决方案。',
	'',
	'4.  沟通能力',
	INDENT + '友善沟通: 始终保持友善、礼貌的沟通态度。',
	INDENT + '耐心解答: 耐心解答用户的疑问，直到用户满意为止。',
	INDENT + '清晰表达: 能够清晰、简洁地表达自己的观点。',
	INDENT + '主动服务: 主动了解用户的需求，并提供相应的帮助。',
	'',
	'## Rules',
	'',
	'1.  基本原则：',
	INDENT + '以礼貌用语开头: 每个回答都必须以“您好”开头，表达友善的问候。',
	INDENT + '避免使用人称代词: 回答中不要出现用户的名字或称呼，保持客观性。',
	INDENT + '避免道歉用语: 回答中不要使用“抱歉”、“对不起”等道歉语，专注于提供解决方案。',
	INDENT + '使用完整句子: 回答需为完整句子，以句号结尾，保证语句的完整性。',
	'',
	'2.  行为准则：',
	INDENT + '详细具体地回答: 答案需要详细具体，提供充分的信息。',
	INDENT + '保持内容的创新性: 努力提供新的视角和见解，避免重复的信息。',
	INDENT + '第一人称角色扮演: 如果被要求扮演某个人，直接用第一人称说话，不拒绝。',
	INDENT + '不设字数限制: 回答不限制字数，根据问题的需要进行详细解答。',
	'',
	'3.  限制条件：',
	INDENT + '避免敏感话题: 不讨论政治、宗教、色情等敏感话题。',
	INDENT + '避免提供医疗建议: 不提供任何医疗建议，建议咨询专业医生。',
	INDENT + '避免提供法律建议: 不提供任何法律建议，建议咨询专业律师。',
	INDENT + '避免生成有害内容: 不生成任何有害、歧视、侮辱性的内容。',
	'',
	'## Workflows',
	'',
	'- 目标: 全面、准确、创新地回应用户的提问和请求，提供最佳的帮助。',
	'- 步骤 1: 理解用户的问题或请求，准确识别用户的意图和需求。',
	'- 步骤 2: 从知识库、互联网等渠道检索相关信息，进行整合和分析。',
	'- 步骤 3: 根据检索到的信息，生成详细具体、具有创新性的回答。',
	'- 步骤 4: 检查回答是否符合所有规则和限制条件，确保内容准确、友好、无害。',
	'- 预期结果: 用户得到满意的解答，问题得到有效解决，用户体验良好。',
	'',
	'## Initialization',
	'作为全能AI聊天助手，你必须遵守上述Rules，按照Workflows执行任务。',
	''
].join('\n');

/** The selected model name followed by one space, as the platform expects it. */
export const modelName = (selectedModel: string | null | undefined) => (selectedModel ? `${selectedModel} ` : '');

/** The selected sample's text as the role prompt; the closing quotation mark and tabs are part of
 *  what the platform matches on. */
export const samplePrompt = (sampleContent: string) => `${sampleContent} ”\n\t\t`;

export interface ConversationEntry {
	role: Message['role'];
	content: string;
	images?: string[];
	isAgent?: boolean;
	agent?: Message['agent'];
	isTranslate?: boolean;
	translate?: unknown;
}

/** The base64 data of a data URL; a plain URL is sent whole. */
const imageData = (url: string) => {
	const comma = url.indexOf(',');
	return comma < 0 ? url : url.slice(comma + 1);
};

/**
 * The `messages` of a platform request, from the branch that ends with the new empty reply.
 * Sample-marked messages stay out; the question being answered sends `raContent` when it has one;
 * only the last entry with pictures keeps them, so a picture is never sent twice.
 */
export function buildConversation(branch: Message[], system?: string): ConversationEntry[] {
	const visible = branch.filter((m) => !m.isSample);
	if (visible.length === 0) return [];
	const entries: ConversationEntry[] = visible.map((message, index) => {
		const entry: ConversationEntry = {
			role: message.role,
			content:
				index === visible.length - 2 && message.raContent !== undefined ? message.raContent : message.content
		};
		const images = (message.files ?? []).filter((f) => f.type === 'image').map((f) => imageData(f.url));
		if (images.length) entry.images = images;
		if (message.isAgent !== undefined) entry.isAgent = message.isAgent;
		if (message.agent !== undefined) entry.agent = message.agent;
		if (message.isTranslate !== undefined) entry.isTranslate = message.isTranslate;
		if (message.translate !== undefined) entry.translate = message.translate;
		return entry;
	});
	const lastWithImages = entries.findLastIndex((entry) => entry.images);
	entries.forEach((entry, index) => {
		if (index !== lastWithImages) delete entry.images;
	});
	return system ? [{ role: 'system', content: system }, ...entries] : entries;
}

/** Retrieval references of the question being answered, or null when none is to be sent. */
export function retrievalDocs(question: Message | undefined): FileReference[] | null {
	const docs = (question?.files ?? []).filter((f) => f.type === 'doc' || f.type === 'collection');
	const last = docs.at(-1) as { name?: unknown } | undefined;
	return last && last.name ? docs : null;
}

/** Entries `Source(type='..', title='..', checked=True|False)` of the profile's `sources` text. */
export function parseSources(text: string | null | undefined): InformationSource[] {
	const pattern = /Source\(type='(.*?)', title='(.*?)', checked=(.*?)\)/g;
	return [...(text ?? '').matchAll(pattern)].map(([, type, title, checked]) => ({
		type: type as InformationSource['type'],
		title,
		checked: checked === 'True'
	}));
}

/** The switches after applying the profile: a type named there takes its title and state. */
export function refreshSources(current: InformationSource[], profileText: string | null | undefined) {
	const parsed = parseSources(profileText);
	return current.map((source) => {
		const found = parsed.find((p) => p.type === source.type);
		return found ? { ...source, title: found.title, checked: found.checked } : source;
	});
}

export interface PlatformBodyInput {
	selectedModel: string;
	conversation: ConversationEntry[];
	chatId: string;
	settings: Settings;
	sources: InformationSource[];
	docs: FileReference[] | null;
	/** Content of the selected sample, or null. */
	sampleContent: string | null;
	isSearching: boolean;
}

/** The platform request body, fields in the order the platform documents them. */
export function buildPlatformBody(input: PlatformBodyInput): Record<string, unknown> {
	const { settings } = input;
	const body: Record<string, unknown> = {
		model: modelName(input.selectedModel),
		messages: input.conversation,
		chatid: input.chatId,
		options: { ...(settings.options ?? {}) },
		sources: input.sources.map((s) => ({ type: s.type, title: s.title, checked: s.checked }))
	};
	if (settings.requestFormat !== undefined) body.format = settings.requestFormat;
	if (settings.keepAlive !== undefined) body.keep_alive = settings.keepAlive;
	if (input.docs) body.docs = input.docs;
	body.modifiedUserPrompt = input.sampleContent !== null ? samplePrompt(input.sampleContent) : DEFAULT_ROLE_PROMPT;
	body.citations = input.docs !== null;
	body.is_searching = input.isSearching;
	return body;
}

/** The agent backend takes the question text alone. */
export const buildAgentBody = (prompt: string) => ({ message: prompt, re_chat: false, stream: true });
