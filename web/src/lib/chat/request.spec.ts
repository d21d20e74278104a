import { describe, expect, it } from 'vitest';
import {
	DEFAULT_ROLE_PROMPT,
	buildAgentBody,
	buildConversation,
	buildPlatformBody,
	modelName,
	parseSources,
	refreshSources,
	retrievalDocs,
	type PlatformBodyInput
} from './request';
import type { FileReference, Message } from './types';
import type { InformationSource } from '$lib/stores';

let n = 0;
const msg = (role: Message['role'], content: string, extra: Partial<Message> = {}): Message => ({
	id: `m${++n}`,
	parentId: null,
	childrenIds: [],
	role,
	content,
	...extra
});
const reply = () => msg('assistant', '');
const image = (data: string): FileReference => ({ type: 'image', url: `data:image/png;base64,${data}` });

describe('DEFAULT_ROLE_PROMPT', () => {
	const lines = DEFAULT_ROLE_PROMPT.split('\n');
	const numbered = [13, 19, 25, 31, 39, 45, 51];
	const indentedRanges = [
		[14, 17],
		[20, 23],
		[26, 29],
		[32, 35],
		[40, 43],
		[46, 49],
		[52, 55]
	];
	const indented = indentedRanges.flatMap(([from, to]) => Array.from({ length: to - from + 1 }, (_, i) => from + i));
	const empty = [2, 10, 12, 18, 24, 30, 36, 38, 44, 50, 56, 58, 65, 68];

	it('has 1,670 characters in 68 lines and ends with a line feed', () => {
		expect(DEFAULT_ROLE_PROMPT).toHaveLength(1670);
		expect(lines).toHaveLength(68);
		expect(DEFAULT_ROLE_PROMPT.endsWith('\n')).toBe(true);
		expect(lines[0]).toBe('# Role: 全能AI聊天助手');
		expect(lines[66]).toBe('作为全能AI聊天助手，你必须遵守上述Rules，按照Workflows执行任务。');
	});

	it('has its blank lines exactly where expected', () => {
		const blank = lines.flatMap((line, i) => (line === '' ? [i + 1] : []));
		expect(blank).toEqual(empty);
	});

	it('indents the skill and rule items with four spaces, a hyphen and three spaces', () => {
		const found = lines.flatMap((line, i) => (line.startsWith('    -   ') ? [i + 1] : []));
		expect(found).toEqual(indented);
		for (const i of indented) expect(lines[i - 1]).toMatch(/^ {4}- {3}\S/);
	});

	it('puts two spaces after the number of each heading', () => {
		const found = lines.flatMap((line, i) => (/^\d\. {2}\S/.test(line) ? [i + 1] : []));
		expect(found).toEqual(numbered);
	});

	it.each([
		[4, '- language: 中文'],
		[14, '    -   知识检索: 能够快速准确地从数据库和网络中检索信息。'],
		[42, '    -   避免道歉用语: 回答中不要使用“抱歉”、“对不起”等道歉语，专注于提供解决方案。'],
		[60, '- 步骤 1: 理解用户的问题或请求，准确识别用户的意图和需求。']
	])('line %i reads %j', (line, text) => {
		expect(lines[line - 1]).toBe(text);
	});
});

describe('modelName', () => {
	it.each([
		['qwen2.5-instruct-32b', 'qwen2.5-instruct-32b '],
		['qwq-32b', 'qwq-32b '],
		['', '']
	])('%j becomes %j', (selected, expected) => {
		expect(modelName(selected)).toBe(expected);
	});
});

describe('buildConversation', () => {
	it('ends with the empty reply and starts with the system entry when one is set', () => {
		const conversation = buildConversation([msg('user', 'hi'), reply()], 'be brief');
		expect(conversation).toEqual([
			{ role: 'system', content: 'be brief' },
			{ role: 'user', content: 'hi' },
			{ role: 'assistant', content: '' }
		]);
	});

	it.each([undefined, ''])('has no system entry for %j', (system) => {
		expect(buildConversation([msg('user', 'hi'), reply()], system)[0].role).toBe('user');
	});

	it('sends raContent only for the question being answered', () => {
		const conversation = buildConversation([
			msg('user', 'first', { raContent: 'first rewritten' }),
			msg('assistant', 'answer'),
			msg('user', 'second', { raContent: 'second rewritten' }),
			reply()
		]);
		expect(conversation.map((e) => e.content)).toEqual(['first', 'answer', 'second rewritten', '']);
	});

	it('keeps pictures only on the last question that has them, as base64 data', () => {
		const conversation = buildConversation([
			msg('user', 'one', { files: [image('AAA')] }),
			msg('assistant', 'a'),
			msg('user', 'two', { files: [image('BBB'), { type: 'image', url: 'https://x/y.png' }] }),
			msg('assistant', 'b'),
			msg('user', 'three'),
			reply()
		]);
		expect(conversation.map((e) => e.images)).toEqual([
			undefined,
			undefined,
			['BBB', 'https://x/y.png'],
			undefined,
			undefined,
			undefined
		]);
		expect('images' in conversation[0]).toBe(false);
	});

	it('leaves out sample-marked messages and copies the agent and translate markers', () => {
		const agent = { agent_type: 'writer', backendArgs: { a: 1 } };
		const conversation = buildConversation([
			msg('user', '', { isSample: true, sample: { id: 's', name: 'n' } }),
			msg('assistant', 'sample reply', { isSample: true }),
			msg('user', 'q', { isAgent: true, agent, isTranslate: true, translate: 'en' }),
			reply()
		]);
		expect(conversation).toEqual([
			{ role: 'user', content: 'q', isAgent: true, agent, isTranslate: true, translate: 'en' },
			{ role: 'assistant', content: '' }
		]);
	});

	it('is empty when only sample-marked messages remain, even with a system prompt', () => {
		const branch = [msg('user', '', { isSample: true }), msg('assistant', '', { isSample: true })];
		expect(buildConversation(branch, 'system')).toEqual([]);
	});
});

describe('retrievalDocs', () => {
	const doc = (name: string): FileReference => ({ type: 'doc', name, collection_name: 'c', upload_status: true });
	it.each([
		['no files', undefined, null],
		['pictures only', [image('A')], null],
		['a named document', [image('A'), doc('a.pdf')], [doc('a.pdf')]],
		['a last collection without name', [doc('a.pdf'), { type: 'collection', title: 'kb' }], null],
		['a named collection last', [{ type: 'collection', title: 'kb', name: 'kb' }], [{ type: 'collection', title: 'kb', name: 'kb' }]]
	])('with %s', (_, files, expected) => {
		expect(retrievalDocs(msg('user', 'q', { files: files as FileReference[] | undefined }))).toEqual(expected);
	});
});

describe('parseSources / refreshSources', () => {
	const profile =
		"[Source(type='knowledge_base', title='我的知识库', checked=True), Source(type='external_network', title='联网', checked=False)]";
	const switches = (): InformationSource[] => [
		{ type: 'knowledge_base', title: 'setUp.davovovoKnowledgeBase', checked: false },
		{ type: 'internal_network', title: 'setUp.intranetSearch', checked: true },
		{ type: 'external_network', title: 'setUp.publicNetworkSearch', checked: true }
	];

	it.each([
		[profile, [
			{ type: 'knowledge_base', title: '我的知识库', checked: true },
			{ type: 'external_network', title: '联网', checked: false }
		]],
		["Source(type='internal_network', title='', checked=true)", [{ type: 'internal_network', title: '', checked: false }]],
		['', []],
		[undefined, []],
		['nothing here', []]
	])('parses %j', (text, expected) => {
		expect(parseSources(text)).toEqual(expected);
	});

	it('takes title and state from the profile and leaves the other switches alone', () => {
		expect(refreshSources(switches(), profile)).toEqual([
			{ type: 'knowledge_base', title: '我的知识库', checked: true },
			{ type: 'internal_network', title: 'setUp.intranetSearch', checked: true },
			{ type: 'external_network', title: '联网', checked: false }
		]);
	});
});

describe('buildPlatformBody', () => {
	const input = (over: Partial<PlatformBodyInput> = {}): PlatformBodyInput => ({
		selectedModel: 'qwen2.5-instruct-32b',
		conversation: [{ role: 'user', content: 'hi' }, { role: 'assistant', content: '' }],
		chatId: 'c1',
		settings: {},
		sources: [{ type: 'knowledge_base', title: 't', checked: false }],
		docs: null,
		sampleContent: null,
		isSearching: false,
		...over
	});

	it('lists the fields in order and leaves out the absent optional ones', () => {
		const body = buildPlatformBody(input());
		expect(Object.keys(body)).toEqual([
			'model', 'messages', 'chatid', 'options', 'sources', 'modifiedUserPrompt', 'citations', 'is_searching'
		]);
		expect(body).toMatchObject({
			model: 'qwen2.5-instruct-32b ',
			chatid: 'c1',
			options: {},
			modifiedUserPrompt: DEFAULT_ROLE_PROMPT,
			citations: false,
			is_searching: false
		});
	});

	it('sends format, keep_alive, docs with citations, a copy of the options and the sample prompt', () => {
		const options = { temperature: 0.2 };
		const docs: FileReference[] = [{ type: 'doc', name: 'a.pdf', collection_name: 'c', upload_status: true }];
		const body = buildPlatformBody(
			input({
				settings: { options, requestFormat: 'json', keepAlive: '5m' },
				docs,
				sampleContent: '写一封邀请函',
				isSearching: true
			})
		);
		expect(Object.keys(body)).toEqual([
			'model', 'messages', 'chatid', 'options', 'sources', 'format', 'keep_alive', 'docs',
			'modifiedUserPrompt', 'citations', 'is_searching'
		]);
		expect(body.options).toEqual(options);
		expect(body.options).not.toBe(options);
		expect(body).toMatchObject({ format: 'json', keep_alive: '5m', docs, citations: true, is_searching: true });
		expect(body.modifiedUserPrompt).toBe('写一封邀请函 ”\n\t\t');
	});
});

describe('buildAgentBody', () => {
	it('holds the question alone', () => {
		expect(buildAgentBody('你好')).toEqual({ message: '你好', re_chat: false, stream: true });
	});
});
