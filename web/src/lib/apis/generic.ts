// Generic POST helpers of the newer resource families (notifications, samples, suggestions,
// repair projects, knowledge search, agent details, logo update). A failure never throws: the
// caller gets `{error: {message}}` and one ErrorToast shows the server's detail.
import { WEBUI_API_BASE_URL } from '$lib/constants';
import { mountErrorToast } from '$lib/components/common/mountErrorToast';
import { readError, readJSON, send } from './http';

export interface GenericError {
	error: { message: unknown };
}

type Body = Record<string, unknown>;

/** The body without members whose value is null, undefined or "" (0 and false stay). */
export function cleanBody(body: Body = {}): Body {
	const cleaned: Body = {};
	for (const [key, value] of Object.entries(body)) {
		if (value === null || value === undefined || value === '') continue;
		cleaned[key] = value;
	}
	return cleaned;
}

/** The body of one page of a search: the filter, plus the cursor `pagingMark` (the
 *  `updated_at` of the last record already shown) once a page has been shown. */
export function searchBody(filter: Body = {}, list: readonly unknown[] = []): Body {
	const body: Body = { ...filter };
	if (list.length > 0) {
		const last = list[list.length - 1] as { updated_at?: unknown } | null;
		body.pagingMark = last?.updated_at;
	}
	return cleanBody(body);
}

export async function webui_post_url<T = any>( // eslint-disable-line @typescript-eslint/no-explicit-any
	url: string,
	token = '',
	body: Body = {},
	responseType = 'json'
): Promise<T | GenericError> {
	let error: unknown;
	try {
		const res = await send(url, {
			method: 'POST',
			token,
			headers: { 'Content-Type': 'application/json' },
			json: cleanBody(body)
		});
		if (res.ok) return (responseType === 'json' ? await readJSON<T>(res) : await res.text()) as T;
		error = await readError(res);
	} catch (networkError) {
		error = networkError;
	}
	console.error(`POST ${url} failed`, error);
	mountErrorToast(error);
	const detail = error && typeof error === 'object' ? (error as { detail?: unknown }).detail : undefined;
	return { error: { message: detail } };
}

/** `path` starts with "/", for example "/samples/delete". */
export const webui_post = <T = any>(path: string, token = '', body: Body = {}) => // eslint-disable-line @typescript-eslint/no-explicit-any
	webui_post_url<T>(WEBUI_API_BASE_URL + path, token, body);

export const webui_search = <T = any>( // eslint-disable-line @typescript-eslint/no-explicit-any
	path: string,
	token = '',
	{ filter = {}, list = [] }: { filter?: Body; list?: readonly unknown[] } = {}
) => webui_post<T>(path, token, searchBody(filter, list));

/** True when a generic-helper result is the error record. */
export const isGenericError = (result: unknown): result is GenericError =>
	!!result && typeof result === 'object' && 'error' in result;
