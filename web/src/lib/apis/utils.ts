import { WEBUI_API_BASE_URL } from '$lib/constants';
import { readJSON, send } from './http';

/** Uploads a profile picture; the decoded answer (with `url`) on success, otherwise null. */
export async function uploadGravatar(file: Blob, token: string): Promise<{ url: string } | null> {
	const form = new FormData();
	form.append('file', file, 'avatar.png');
	const res = await send(`${WEBUI_API_BASE_URL}/utils/gravatar/upload`, { method: 'POST', token, form });
	return res.ok ? readJSON<{ url: string }>(res) : null;
}
