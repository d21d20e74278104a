import { RAG_API_BASE_URL } from '$lib/constants';
import { readJSON, send } from './http';

export const UNSUPPORTED_DOCUMENT = '您上传的文件格式暂不支持.';

/** Uploads a document for retrieval; resolves with the collection that now holds it.
 *  Every failure, whatever its cause, is reported with the same fixed text. */
export async function uploadDocToVectorDB(
	token: string,
	collectionName: string,
	file: File
): Promise<{ collection_name: string; [key: string]: unknown }> {
	const form = new FormData();
	form.append('file', file);
	form.append('collection_name', collectionName);
	try {
		const res = await send(`${RAG_API_BASE_URL}/doc`, { method: 'POST', token, form });
		const body = await readJSON<{ collection_name: string }>(res);
		if (!res.ok || !body) throw new Error(`${res.status}`);
		return body;
	} catch (error) {
		console.warn('document upload failed', error);
		throw UNSUPPORTED_DOCUMENT;
	}
}
