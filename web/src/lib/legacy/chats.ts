// Chats that an earlier client kept in the web view's own database. They are read once at
// start-up so the user can take them away; the database is then removed.
import { deleteDB, openDB, type IDBPDatabase } from 'idb';
import { saveAs } from 'file-saver';

const DB_NAME = 'Chats';
const STORE = 'chats';

// Opening creates the database when it is missing (same layout the earlier client used), so
// a fresh profile reads an empty store and the check ends by deleting it again.
function openLegacy(): Promise<IDBPDatabase> {
	return openDB(DB_NAME, 1, {
		upgrade(db) {
			if (!db.objectStoreNames.contains(STORE)) {
				const store = db.createObjectStore(STORE, { keyPath: 'id' });
				store.createIndex('timestamp', 'timestamp');
			}
		}
	});
}

/** The earlier client's chats, newest first. With none left, the database is deleted.
 *  Any failure yields an empty list: the old data must never stop the start-up. */
export async function findLegacyChats(): Promise<unknown[]> {
	try {
		const db = await openLegacy();
		let chats: unknown[];
		try {
			chats = (await db.getAllFromIndex(STORE, 'timestamp')).reverse();
		} finally {
			db.close(); // an open connection would block the deletion below
		}
		if (chats.length === 0) await deleteDB(DB_NAME);
		return chats;
	} catch (error) {
		console.warn('Earlier chats could not be read', error);
		return [];
	}
}

/** Name of the export file, stamped with the time in milliseconds. */
export const legacyExportName = (now = Date.now()) => `chat-export-${now}.json`;

/** Saves the chats as a JSON file, then empties and deletes the database. */
export async function exportAndDeleteLegacyChats(chats: unknown[]): Promise<void> {
	const blob = new Blob([JSON.stringify(chats)], { type: 'application/json' });
	saveAs(blob, legacyExportName());
	const db = await openLegacy();
	try {
		await db.clear(STORE);
	} finally {
		db.close();
	}
	await deleteDB(DB_NAME);
}
