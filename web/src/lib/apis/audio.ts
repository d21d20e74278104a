import { AUDIO_API_BASE_URL } from '$lib/constants';
import { readError, readJSON, send } from './http';

/** Text of a spoken recording. Throws the answer's `detail`. */
export async function transcribeAudio(token: string, file: File): Promise<{ text: string }> {
	const form = new FormData();
	form.append('file', file);
	const res = await send(`${AUDIO_API_BASE_URL}/transcribe`, { method: 'POST', token, form });
	if (!res.ok) throw (await readError(res)).detail;
	return (await readJSON<{ text: string }>(res)) ?? { text: '' };
}
