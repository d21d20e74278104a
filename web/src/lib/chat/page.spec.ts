import { describe, expect, it, vi } from 'vitest';
import { REMINDER_TEXTS, currentAgent, makeNotice, randomReminder, tabTitle, withMarkers } from './page';
import type { Message } from './types';

const message = (extra: Partial<Message> = {}): Message => ({
	id: 'q',
	parentId: null,
	childrenIds: [],
	role: 'user',
	content: '',
	...extra
});
const detail = { label: '写作助手', backendValue: 'writer', backendArgs: { tone: 'formal' } };

describe('currentAgent', () => {
	it.each([
		['no message', undefined, null],
		['a message without the marker', message(), null],
		['a marker without a type', message({ isAgent: true, agent: {} }), null]
	])('is null for %s and asks nothing', async (_, last, expected) => {
		const lookup = vi.fn();
		expect(await currentAgent(last, lookup)).toBe(expected);
		expect(lookup).not.toHaveBeenCalled();
	});

	it('merges the looked-up type with the message agent', async () => {
		const lookup = vi.fn(async () => detail);
		const last = message({ isAgent: true, agent: { agent_type: 'writer', backendArgs: { own: 1 } } });
		expect(await currentAgent(last, lookup)).toEqual({ ...detail, agent_type: 'writer', backendArgs: { own: 1 } });
		expect(lookup).toHaveBeenCalledWith('writer');
	});

	it('is null when the lookup answers with an error record', async () => {
		const last = message({ isAgent: true, agent: { agent_type: 'x' } });
		expect(await currentAgent(last, async () => ({ error: { message: 'no' } }))).toBeNull();
	});
});

describe('withMarkers', () => {
	const lookup = async () => detail;
	const agentLast = message({ isAgent: true, agent: { agent_type: 'writer' } });

	it.each([
		['the agent marker from the type record', {}, agentLast, true, { isAgent: true, agent: { agent_type: 'writer', backendArgs: { tone: 'formal' } } }],
		['no agent marker when not asked', {}, agentLast, false, {}],
		['fields already given', { isAgent: false, agent: { agent_type: 'mine' } }, agentLast, true, { isAgent: false, agent: { agent_type: 'mine' } }],
		['the translate marker', {}, message({ isTranslate: true, translate: 'en' }), false, { isTranslate: true, translate: 'en' }],
		['a given translate value', { translate: 'jp' }, message({ isTranslate: true, translate: 'en' }), false, { isTranslate: true, translate: 'jp' }],
		['nothing from a plain message', { isSample: true }, message(), true, { isSample: true }]
	])('adds %s', async (_, additional, last, withAgent, expected) => {
		expect(await withMarkers(additional, last, withAgent, lookup)).toEqual(expected);
	});
});

describe('notices', () => {
	it.each([
		[0, 0],
		[0.19, 0],
		[0.2, 1],
		[0.99, 4],
		[1, 4]
	])('random value %f picks reminder %i', (value, index) => {
		expect(randomReminder(() => value)).toBe(REMINDER_TEXTS[index]);
	});

	it('makes a closed system notice under the last message, ending with a line feed', () => {
		const notice = makeNotice('text', 'm1');
		expect(notice).toMatchObject({ role: 'system', done: true, model: '', parentId: 'm1', content: 'text\n' });
		expect(notice.childrenIds).toHaveLength(1);
		expect(notice.timestamp).toBeGreaterThan(1e12);
		expect(makeNotice('x', null).id).not.toBe(notice.id);
	});
});

describe('tabTitle', () => {
	it.each([
		['', 'Nuvaro'],
		['短标题', '短标题 | Nuvaro'],
		['a'.repeat(30), `${'a'.repeat(30)} | Nuvaro`],
		['a'.repeat(31), `${'a'.repeat(30)}... | Nuvaro`]
	])('%j gives %j', (title, expected) => {
		expect(tabTitle(title, 'Nuvaro')).toBe(expected);
	});
});
