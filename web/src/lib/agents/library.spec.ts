import { describe, expect, it } from 'vitest';
import type { AgentRecord, FavoriteRecord } from '$lib/apis/agents';
import { cardAction, favouriteCards, filterApplications } from './library';

const agent = (id: string, name: string, desc: string, user_id = 'someone'): AgentRecord => ({
	id,
	app_id: `app-${id}`,
	api_key: `key-${id}`,
	name,
	desc,
	user_id
});

const market = [
	agent('a1', 'Writer', '帮你 polish 一篇 Essay'),
	agent('a2', '翻译官', 'Translates between languages'),
	agent('a3', 'Coder', 'writes code', 'me')
];

const mine: FavoriteRecord[] = [
	{ id: 'f1', agent_info: agent('a2', '翻译官', 'Translates between languages'), is_use: true, pinned: 1, note: 'n', created_at: 7 },
	{ id: 'f2', agent_info: null, is_use: false },
	{ id: 'f3', agent_info: agent('a4', 'Planner', 'plans trips'), is_use: false }
];

describe('filterApplications', () => {
	it.each([
		{ tab: 1, query: '', ids: ['a1', 'a2', 'a3'] },
		{ tab: 1, query: '   ', ids: ['a1', 'a2', 'a3'] },
		{ tab: 1, query: '  ESSAY ', ids: ['a1'] },
		{ tab: 1, query: 'WRITE', ids: ['a1', 'a3'] }, // name of one, description of the other
		{ tab: 1, query: '翻译', ids: ['a2'] },
		{ tab: 1, query: 'nothing like this', ids: [] },
		{ tab: 0, query: '', ids: ['a2', 'a4'] },
		{ tab: 0, query: ' PLANS ', ids: ['a4'] },
		{ tab: 0, query: 'essay', ids: [] } // the market is not searched on "我的"
	])('tab $tab with query "$query" lists $ids', ({ tab, query, ids }) => {
		expect(filterApplications(market, mine, tab, query).map((card) => card.id)).toEqual(ids);
	});

	it('treats an unset market as empty', () => {
		expect(filterApplications(undefined, mine, 1, '')).toEqual([]);
	});
});

describe('favouriteCards', () => {
	it('joins the agent with the favourite and drops favourites without an agent', () => {
		const cards = favouriteCards(mine);
		expect(cards).toHaveLength(2);
		expect(cards[0]).toEqual({
			...mine[0].agent_info,
			favorite_id: 'f1',
			is_use: true,
			pinned: 1,
			note: 'n',
			created_at: 7
		});
		expect(cards[1].favorite_id).toBe('f3');
	});
});

describe('cardAction', () => {
	it.each([
		{ tab: 0, owner: 'someone', userId: 'me', action: '使用' },
		{ tab: 0, owner: 'me', userId: 'me', action: '使用' },
		{ tab: 1, owner: 'me', userId: 'me', action: '使用' },
		{ tab: 1, owner: 'someone', userId: 'me', action: '选用' },
		{ tab: 1, owner: undefined, userId: undefined, action: '选用' }
	])('tab $tab, agent of $owner, user $userId: $action', ({ tab, owner, userId, action }) => {
		const card = { ...agent('x', 'X', ''), user_id: owner };
		expect(cardAction(tab, card, userId)).toBe(action);
	});
});
