import { IMAGES_API_BASE_URL } from '$lib/constants';
import { readError, readJSON, send } from './http';

/** Pictures for a prompt: a list of `{url}`. Throws the answer's `detail` or a fixed text. */
export async function imageGenerations(token: string, prompt: string): Promise<{ url: string }[]> {
	let res: Response;
	try {
		res = await send(`${IMAGES_API_BASE_URL}/generations`, {
			method: 'POST',
			token,
			json: { prompt }
		});
	} catch {
		throw 'Server connection failed';
	}
	if (!res.ok) {
		const body = await readError(res);
		throw body.detail ?? 'Server connection failed';
	}
	return (await readJSON<{ url: string }[]>(res)) ?? [];
}
