// The outside title service: an OpenAI-compatible chat-completions endpoint with its own key.
// The user's session token is never sent there.
import { TITLE_SERVICE_KEY, TITLE_SERVICE_URL } from '$lib/constants';
import { fillTemplate, readTitleStream } from '$lib/chat/title';
import { readError, send } from './http';

const TITLE_MODEL = 'qwen2.5-instruct-32b';

/** The generated title. `_token` and `_model` are accepted for the callers' sake; the service
 *  takes neither. Failures throw an Error whose message is the service's text. */
export async function generateTitle(_token: string, template: string, _model: string, prompt: string): Promise<string> {
	try {
		const res = await send(TITLE_SERVICE_URL, {
			method: 'POST',
			headers: {
				'Content-Type': 'application/json',
				...(TITLE_SERVICE_KEY ? { Authorization: `Bearer ${TITLE_SERVICE_KEY}` } : {})
			},
			json: {
				model: TITLE_MODEL,
				messages: [{ role: 'user', content: fillTemplate(template, prompt) }],
				max_tokens: 4096,
				stream: true
			}
		});
		if (!res.ok) throw await readError(res);
		if (!res.body) return 'New Chat';
		return await readTitleStream(res.body);
	} catch (error) {
		console.log('请求异常：', error);
		const e = error as { detail?: unknown; message?: unknown } | null;
		const text = e?.detail ?? e?.message ?? '未知错误';
		throw new Error(typeof text === 'string' ? text : JSON.stringify(text));
	}
}
