import { describe, expect, it } from 'vitest';
import { AGENT_BACKEND_BASE_URL } from '$lib/constants';
import {
	cancelledForm,
	creationBody,
	DEFAULT_AGENT_ICON,
	emptyForm,
	failureText,
	profileFields,
	toggleTag,
	validationError
} from './creation';

const filled = () => ({
	...emptyForm(),
	agentName: '助手',
	agentDesc: 'desc',
	opening: 'hi',
	agentRole: 'role',
	prompt: 'prompt',
	historyCount: 8,
	selectedTags: ['办公', '我的'],
	apiKey: 'key',
	appId: 'app'
});

describe('validationError', () => {
	it.each([
		{ mode: 'basic', agentName: '', appId: 'a', apiKey: 'k', error: '请输入智能体名称' },
		{ mode: 'basic', agentName: 'n', appId: '', apiKey: '', error: null },
		{ mode: 'advanced', agentName: '', appId: 'a', apiKey: '', error: '请输入应用 ID 和 API Key' },
		{ mode: 'advanced', agentName: '', appId: '', apiKey: 'k', error: '请输入应用 ID 和 API Key' },
		{ mode: 'advanced', agentName: '', appId: 'a', apiKey: 'k', error: null }
	] as const)('$mode, name "$agentName", id "$appId", key "$apiKey": $error', (row) => {
		expect(validationError({ ...emptyForm(), ...row })).toBe(row.error);
	});
});

describe('creationBody', () => {
	it('sends the basic fields without application credentials', () => {
		const body = creationBody(filled(), 'Alice');
		expect(body).toEqual({
			name: '助手',
			desc: 'desc',
			version: 'v1.0',
			developer: 'Alice',
			tag: ['办公', '我的'],
			type: 'normal',
			system_prompt: 'role',
			prompt: 'prompt',
			dialogue_number: 8,
			prologue: 'hi',
			icon: DEFAULT_AGENT_ICON
		});
	});

	it('names an unnamed advanced agent and carries the hidden basic fields', () => {
		const body = creationBody({ ...filled(), mode: 'advanced', agentName: '' }, 'Alice');
		expect(body).toMatchObject({
			app_id: 'app',
			api_key: 'key',
			name: '高级智能体',
			type: 'advanced',
			system_prompt: 'role',
			prompt: 'prompt',
			dialogue_number: 8
		});
	});

	it('sends the history length as a number, 5 by default', () => {
		expect(creationBody({ ...emptyForm(), agentName: 'a' }, '').dialogue_number).toBe(5);
		// a number field bound to text still has to arrive as a number
		const typed = { ...emptyForm(), historyCount: '12' as unknown as number };
		expect(creationBody(typed, '').dialogue_number).toBe(12);
	});
});

describe('toggleTag', () => {
	it('adds in click order and removes a chosen tag', () => {
		let tags: string[] = [];
		for (const tag of ['通用', '我的', '通用', '精选']) tags = toggleTag(tags, tag);
		expect(tags).toEqual(['我的', '精选']);
	});
});

describe('profileFields', () => {
	it('takes the profile and its icon path on the agent backend', () => {
		const fields = profileFields({ data: { id: 'app9', name: 'N', desc: 'D', prologue: 'P', icon: '/ui/x.png' } });
		expect(fields).toEqual({ appId: 'app9', agentName: 'N', agentDesc: 'D', opening: 'P', icon: `${AGENT_BACKEND_BASE_URL}/ui/x.png` });
	});

	it('falls back to empty texts and the default icon', () => {
		expect(profileFields({})).toEqual({ appId: '', agentName: '', agentDesc: '', opening: '', icon: DEFAULT_AGENT_ICON });
		expect(DEFAULT_AGENT_ICON).toBe(`${AGENT_BACKEND_BASE_URL}/ui/favicon.ico`);
	});
});

describe('cancelledForm', () => {
	it('clears the basic fields in basic mode and keeps the credentials', () => {
		const form = cancelledForm(filled());
		expect(form).toMatchObject({ agentName: '', agentDesc: '', agentRole: '', prompt: '', opening: '', selectedTags: [], historyCount: 5 });
		expect(form).toMatchObject({ appId: 'app', apiKey: 'key' });
	});

	it('clears only the credentials in advanced mode', () => {
		const form = cancelledForm({ ...filled(), mode: 'advanced' });
		expect(form).toMatchObject({ appId: '', apiKey: '', agentName: '助手', selectedTags: ['办公', '我的'] });
	});
});

describe('failureText', () => {
	it.each([
		{ error: 'plain', text: 'plain' },
		{ error: { detail: 'from server' }, text: 'from server' },
		{ error: new Error('network down'), text: 'network down' }
	])('$text', ({ error, text }) => {
		expect(failureText(error)).toBe(text);
	});
});
