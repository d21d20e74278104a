import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it, vi } from 'vitest';

const saved = vi.hoisted(() => [] as { blob: Blob; name: string }[]);
vi.mock('file-saver', () => ({ saveAs: (blob: Blob, name: string) => saved.push({ blob, name }) }));

import { openDB } from 'idb';
import { exportAndDeleteLegacyChats, findLegacyChats, legacyExportName } from './chats';

/** Builds the database the way the earlier client left it. */
async function earlierClientDatabase(records: { id: string; timestamp: number; title: string }[]) {
	const db = await openDB('Chats', 1, {
		upgrade(db) {
			db.createObjectStore('chats', { keyPath: 'id' }).createIndex('timestamp', 'timestamp');
		}
	});
	for (const record of records) await db.put('chats', record);
	db.close();
}

async function databaseNames() {
	return (await indexedDB.databases()).map((db) => db.name);
}

beforeEach(async () => {
	saved.length = 0;
	for (const name of await databaseNames()) if (name) indexedDB.deleteDatabase(name);
});

describe('findLegacyChats', () => {
	it('reads the records newest first and keeps the database', async () => {
		await earlierClientDatabase([
			{ id: 'a', timestamp: 2, title: 'middle' },
			{ id: 'b', timestamp: 3, title: 'newest' },
			{ id: 'c', timestamp: 1, title: 'oldest' }
		]);
		const chats = (await findLegacyChats()) as { title: string }[];
		expect(chats.map((chat) => chat.title)).toEqual(['newest', 'middle', 'oldest']);
		expect(await databaseNames()).toContain('Chats');
	});

	it('deletes an empty database', async () => {
		await earlierClientDatabase([]);
		expect(await findLegacyChats()).toEqual([]);
		expect(await databaseNames()).not.toContain('Chats');
	});

	it('leaves no database behind when there was none', async () => {
		expect(await findLegacyChats()).toEqual([]);
		expect(await databaseNames()).not.toContain('Chats');
	});

	it('yields nothing when the database cannot be read', async () => {
		// a newer version cannot be opened as version 1
		const db = await openDB('Chats', 3);
		db.close();
		expect(await findLegacyChats()).toEqual([]);
	});
});

describe('exportAndDeleteLegacyChats', () => {
	it('saves the records as JSON and removes the database', async () => {
		const records = [{ id: 'b', timestamp: 3, title: 'newest' }];
		await earlierClientDatabase(records);
		const before = Date.now();
		await exportAndDeleteLegacyChats(await findLegacyChats());

		expect(saved).toHaveLength(1);
		expect(saved[0].blob.type).toBe('application/json');
		expect(JSON.parse(await saved[0].blob.text())).toEqual(records);
		const stamp = Number(saved[0].name.match(/^chat-export-(\d+)\.json$/)?.[1]);
		expect(stamp).toBeGreaterThanOrEqual(before);
		expect(await databaseNames()).not.toContain('Chats');
	});

	it('names the file after the time in milliseconds', () => {
		expect(legacyExportName(1734000000123)).toBe('chat-export-1734000000123.json');
	});
});
