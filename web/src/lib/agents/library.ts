// The agent library panel's lists: the tab's cards, the search over them and each card's button.
import type { AgentRecord, FavoriteRecord } from '$lib/apis/agents';

export const TABS = ['我的', '商城'] as const;
export type TabName = (typeof TABS)[number];

/** One card: the agent's own fields plus, on the "我的" tab, what the favourite adds. */
export type AgentCard = AgentRecord & {
	favorite_id?: string;
	is_use?: boolean;
	pinned?: unknown;
	note?: unknown;
	created_at?: unknown;
};

/** Cards of the "我的" tab; favourites without an agent are never shown. */
export function favouriteCards(favourites: FavoriteRecord[] | null | undefined): AgentCard[] {
	return (favourites ?? [])
		.filter((favourite) => favourite?.agent_info)
		.map((favourite) => ({
			...(favourite.agent_info as AgentRecord),
			favorite_id: favourite.id,
			is_use: favourite.is_use,
			pinned: favourite.pinned,
			note: favourite.note,
			created_at: favourite.created_at
		}));
}

/** The cards the panel shows: the tab's list, searched by name or description, in backend order. */
export function filterApplications(
	applications: AgentRecord[] | null | undefined,
	myApplications: FavoriteRecord[] | null | undefined,
	activeTab: number,
	searchQuery: string
): AgentCard[] {
	const cards = TABS[activeTab] === '我的' ? favouriteCards(myApplications) : (applications ?? []);
	const query = (searchQuery ?? '').trim().toLowerCase();
	if (!query) return cards;
	const has = (value: unknown) => typeof value === 'string' && value.toLowerCase().includes(query);
	return cards.filter((card) => has(card.name) || has(card.desc));
}

/** "使用" for the user's own agents, "选用" for anyone else's market agent. */
export function cardAction(activeTab: number, card: AgentCard, userId: string | undefined): '使用' | '选用' {
	if (TABS[activeTab] === '我的') return '使用';
	return userId !== undefined && card.user_id === userId ? '使用' : '选用';
}
