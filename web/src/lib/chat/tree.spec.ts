import { describe, expect, it } from 'vitest';
import {
	addEditedQuestion,
	appendMessage,
	convertMessagesToHistory,
	currentBranch,
	deleteQuestion,
	editAnswer,
	rateMessage,
	replaceMessage,
	showNextMessage,
	showPreviousMessage,
	siblingIds
} from './tree';
import type { ChatHistory, Message } from './types';

type Spec = [id: string, parentId: string | null, role: 'user' | 'assistant', extra?: Partial<Message>];

/** A tree from [id, parent, role] rows; children follow the row order. */
function tree(rows: Spec[], currentId: string | null): ChatHistory {
	const messages: Record<string, Message> = {};
	for (const [id, parentId, role, extra] of rows) {
		messages[id] = { id, parentId, childrenIds: [], role, content: `text ${id}`, ...extra };
		if (parentId && messages[parentId]) messages[parentId].childrenIds.push(id);
	}
	return { messages, currentId };
}

const ids = (history: ChatHistory) => currentBranch(history).map((m) => m.id);
const frozen = (history: ChatHistory) => JSON.parse(JSON.stringify(history));

// q1 -> a1 -> q2 -> a2, with a second answer a1b to q1 and an edited question q2b under a1.
const chat = () =>
	tree(
		[
			['q1', null, 'user'],
			['a1', 'q1', 'assistant'],
			['q2', 'a1', 'user'],
			['a2', 'q2', 'assistant'],
			['a1b', 'q1', 'assistant'],
			['q2b', 'a1', 'user'],
			['a2b', 'q2b', 'assistant']
		],
		'a2'
	);

describe('currentBranch', () => {
	it.each([
		['an empty tree', { messages: {}, currentId: null }, []],
		['a full chain', chat(), ['q1', 'a1', 'q2', 'a2']],
		['a branch ending mid-way', { ...chat(), currentId: 'a1b' }, ['q1', 'a1b']],
		[
			'a parent missing from the map',
			tree([['a', 'gone', 'assistant'], ['b', 'a', 'user']], 'b'),
			['a', 'b']
		],
		['a current id missing from the map', { ...chat(), currentId: 'nope' }, []],
		[
			'a cycle',
			{
				messages: {
					x: { id: 'x', parentId: 'y', childrenIds: ['y'], role: 'user', content: '' },
					y: { id: 'y', parentId: 'x', childrenIds: ['x'], role: 'assistant', content: '' }
				},
				currentId: 'y'
			} as ChatHistory,
			['x', 'y']
		]
	])('walks %s', (_, history, expected) => {
		expect(ids(history as ChatHistory)).toEqual(expected);
	});

	it('returns copies, so changing one leaves the tree alone', () => {
		const history = chat();
		currentBranch(history)[0].content = 'changed';
		expect(history.messages.q1.content).toBe('text q1');
	});
});

describe('convertMessagesToHistory', () => {
	it('gives an empty tree for an empty list', () => {
		expect(convertMessagesToHistory([])).toEqual({ messages: {}, currentId: null });
	});

	it('chains three messages under fresh ids with the third current', () => {
		const flat = ['a', 'b', 'c'].map((id, i) => ({
			id,
			parentId: 'ignored',
			childrenIds: ['ignored'],
			role: (i % 2 ? 'assistant' : 'user') as Message['role'],
			content: `m${i}`
		}));
		const history = convertMessagesToHistory(flat);
		const branch = currentBranch(history);
		expect(branch.map((m) => m.content)).toEqual(['m0', 'm1', 'm2']);
		expect(branch.map((m) => m.id)).not.toContain('a');
		expect(new Set(branch.map((m) => m.id)).size).toBe(3);
		expect(branch[0].parentId).toBeNull();
		expect(branch[1].parentId).toBe(branch[0].id);
		expect(branch[0].childrenIds).toEqual([branch[1].id]);
		expect(branch[2].childrenIds).toEqual([]);
		expect(history.currentId).toBe(branch[2].id);
	});
});

describe('siblingIds', () => {
	const roots = () =>
		tree(
			[
				['r1', null, 'user'],
				['s', null, 'user', { isSample: true }],
				['r2', null, 'user'],
				['ra', 'r1', 'assistant'],
				['rs', 'ra', 'user', { isSample: true }],
				['rq', 'ra', 'user']
			],
			'r1'
		);
	it.each([
		['a question with a parent', chat(), 'q2', ['q2', 'q2b']],
		['an answer', chat(), 'a1', ['a1', 'a1b']],
		['a question without a parent, samples left out', roots(), 'r1', ['r1', 'r2']],
		['a question among sample questions', roots(), 'rq', ['rq']],
		['an only child', chat(), 'a2', ['a2']]
	])('lists %s', (_, history, id, expected) => {
		expect(siblingIds(history, history.messages[id])).toEqual(expected);
	});
});

describe('showPreviousMessage / showNextMessage', () => {
	it.each([
		['next from the first answer goes to the newest leaf of the second', showNextMessage, 'a1', 'a1b'],
		['previous from the second answer descends through the newest children', showPreviousMessage, 'a1b', 'a2b'],
		['previous from the second question', showPreviousMessage, 'q2b', 'a2'],
		['next from the first question', showNextMessage, 'q2', 'a2b']
	])('%s', (_, move, from, expected) => {
		const history = chat();
		const moved = move(history, history.messages[from]);
		expect(moved.currentId).toBe(expected);
		expect(moved).not.toBe(history);
		expect(history.currentId).toBe('a2');
	});

	it.each([
		['previous on the first sibling', showPreviousMessage, 'a1'],
		['next on the last sibling', showNextMessage, 'a1b'],
		['next on an only child', showNextMessage, 'a2']
	])('changes nothing for %s', (_, move, from) => {
		const history = chat();
		expect(move(history, history.messages[from])).toBe(history);
	});

	it('moves among questions without a parent in insertion order', () => {
		const history = tree(
			[
				['r1', null, 'user'],
				['a', 'r1', 'assistant'],
				['r2', null, 'user'],
				['b', 'r2', 'assistant']
			],
			'b'
		);
		expect(showPreviousMessage(history, history.messages.r2).currentId).toBe('a');
		expect(showNextMessage(history, history.messages.r1).currentId).toBe('b');
	});
});

describe('appendMessage', () => {
	it('adds the message under its parent as a new list and makes it current', () => {
		const history = chat();
		const before = frozen(history);
		const next = appendMessage(history, { id: 'q3', parentId: 'a2', childrenIds: [], role: 'user', content: '' });
		expect(next.currentId).toBe('q3');
		expect(next.messages.a2.childrenIds).toEqual(['q3']);
		expect(ids(next)).toEqual(['q1', 'a1', 'q2', 'a2', 'q3']);
		expect(frozen(history)).toEqual(before);
		expect(next.messages.q1).toBe(history.messages.q1);
	});

	it('adds a first question without touching anything else', () => {
		const next = appendMessage({ messages: {}, currentId: null }, { id: 'q', parentId: null, childrenIds: [], role: 'user', content: 'hi' });
		expect(next).toEqual({ messages: { q: expect.objectContaining({ id: 'q' }) }, currentId: 'q' });
	});
});

describe('addEditedQuestion', () => {
	it('adds a sibling after the edited question with a copy of its files', () => {
		const files = [{ type: 'image' as const, url: 'data:image/png;base64,AAA' }];
		const history = tree(
			[
				['q1', null, 'user'],
				['a1', 'q1', 'assistant'],
				['q2', 'a1', 'user', { files, timestamp: 5 }],
				['a2', 'q2', 'assistant']
			],
			'a2'
		);
		const { history: next, messageId } = addEditedQuestion(history, 'q2', 'edited');
		const added = next.messages[messageId];
		expect(added).toMatchObject({ parentId: 'a1', childrenIds: [], role: 'user', content: 'edited', files });
		expect(added.files).not.toBe(files);
		expect(added.timestamp).toBeUndefined();
		expect(next.messages.a1.childrenIds).toEqual(['q2', messageId]);
		expect(next.currentId).toBe(messageId);
		expect(siblingIds(next, added)).toEqual(['q2', messageId]);
		expect(history.messages.a1.childrenIds).toEqual(['q2']);
	});

	it('makes an edited first question a second root, both siblings by the null-parent rule', () => {
		const history = tree([['q1', null, 'user'], ['a1', 'q1', 'assistant']], 'a1');
		const { history: next, messageId } = addEditedQuestion(history, 'q1', 'again');
		expect(next.messages[messageId].parentId).toBeNull();
		expect(next.messages[messageId].files).toBeUndefined();
		expect(siblingIds(next, next.messages[messageId])).toEqual(['q1', messageId]);
		expect(showPreviousMessage(next, next.messages[messageId]).currentId).toBe('a1');
	});
});

describe('editAnswer and rateMessage', () => {
	it.each([
		['new text', 'new text'],
		['', ' ']
	])('stores the edit %j as %j and keeps the original', (input, stored) => {
		const history = chat();
		const next = editAnswer(history, 'a2', input);
		expect(next.messages.a2).toMatchObject({ content: stored, originalContent: 'text a2' });
		expect(history.messages.a2.content).toBe('text a2');
		expect(next.messages.a1).toBe(history.messages.a1);
	});

	it.each([1, -1] as const)('sets the rating %i on a copy', (rating) => {
		const history = chat();
		const next = rateMessage(history, 'a1', rating);
		expect(next.messages.a1.rating).toBe(rating);
		expect(history.messages.a1.rating).toBeUndefined();
	});
});

describe('deleteQuestion', () => {
	it('deleting the last question leaves the parent answer current with no branches under it', () => {
		const history = tree(
			[
				['q1', null, 'user'],
				['a1', 'q1', 'assistant'],
				['q2', 'a1', 'user'],
				['a2', 'q2', 'assistant'],
				['q2b', 'a1', 'user'],
				['a2b', 'q2b', 'assistant']
			],
			'a2b'
		);
		const next = deleteQuestion(history, 'q2b');
		expect(next.currentId).toBe('a1');
		expect(next.messages.a1.childrenIds).toEqual([]);
		expect(next.messages.q2b).toBeDefined();
		expect(ids(next)).toEqual(['q1', 'a1']);
	});

	it('deleting a question mid-branch re-links the following question to the answer before it', () => {
		const history = tree(
			[
				['q1', null, 'user'],
				['a1', 'q1', 'assistant'],
				['q2', 'a1', 'user'],
				['a2', 'q2', 'assistant'],
				['q3', 'a2', 'user'],
				['a3', 'q3', 'assistant']
			],
			'a3'
		);
		const next = deleteQuestion(history, 'q2');
		expect(next.messages.q3.parentId).toBe('a1');
		expect(next.messages.a1.childrenIds).toEqual(['q3']);
		expect(ids(next)).toEqual(['q1', 'a1', 'q3', 'a3']);
		expect(history.messages.q3.parentId).toBe('a2');
	});

	it('leaves the branch of the deleted question when its own reply was current', () => {
		const history = tree(
			[
				['q1', null, 'user'],
				['a1', 'q1', 'assistant'],
				['q2', 'a1', 'user'],
				['a2', 'q2', 'assistant'],
				['q3', 'a2', 'user'],
				['a2b', 'q2', 'assistant']
			],
			'a2b'
		);
		const next = deleteQuestion(history, 'q2');
		expect(ids(next)).not.toContain('q2');
		expect(ids(next)).toEqual(['q1', 'a1', 'q3']);
	});

	it('does nothing for a first question', () => {
		const history = chat();
		expect(deleteQuestion(history, 'q1')).toBe(history);
	});
});

describe('replaceMessage', () => {
	it('replaces the record and shares the others', () => {
		const history = chat();
		const picture = { ...history.messages.a2, files: [{ type: 'image' as const, url: '/img.png' }] };
		const next = replaceMessage(history, picture);
		expect(next.messages.a2).toBe(picture);
		expect(next.messages.q2).toBe(history.messages.q2);
		expect(history.messages.a2.files).toBeUndefined();
	});
});
