// The one place that calls fetch. Request functions of every family build on `send`, and map a
// failed answer to the error form of their family (see `readError` and the family modules).

export interface SendOptions {
	method?: string;
	/** Session token, sent as a bearer credential when not empty. */
	token?: string;
	/** Exact credential header, for the agent backend, which takes the raw application key. */
	authorization?: { header: string; value: string };
	/** JSON body; serialised here. */
	json?: unknown;
	/** Multipart body; the browser sets its own content type. */
	form?: FormData;
	headers?: Record<string, string>;
	signal?: AbortSignal;
}

/** Sends one request. Resolves with the response whatever its status; rejects only when no
 *  connection could be made (or the request was aborted). */
export async function send(url: string, options: SendOptions = {}): Promise<Response> {
	const headers: Record<string, string> = { Accept: 'application/json', ...options.headers };
	let body: BodyInit | undefined;
	if (options.form) {
		body = options.form;
	} else if (options.json !== undefined) {
		headers['Content-Type'] ??= 'application/json';
		body = JSON.stringify(options.json);
	}
	if (options.token) headers['Authorization'] = `Bearer ${options.token}`;
	if (options.authorization) headers[options.authorization.header] = options.authorization.value;
	return fetch(url, { method: options.method ?? 'GET', headers, body, signal: options.signal });
}

/** The decoded JSON body of an answer, or null when it has none that parses. */
export async function readJSON<T = unknown>(res: Response): Promise<T | null> {
	const text = await res.text();
	if (!text) return null;
	try {
		return JSON.parse(text) as T;
	} catch {
		return null;
	}
}

/** An error answer's body as the families read it: decoded JSON, else `{detail: <status text>}`. */
export async function readError(res: Response): Promise<Record<string, unknown>> {
	const body = await readJSON<unknown>(res);
	if (body && typeof body === 'object') return body as Record<string, unknown>;
	return { detail: typeof body === 'string' ? body : `${res.status} ${res.statusText}`.trim() };
}

/**
 * Sends a JSON request and returns the decoded body on success. On failure it throws what
 * `onError` makes of the decoded error body. A request that cannot be made at all throws the
 * network error unless `unreachable` is given, whose value is then returned.
 */
export async function requestJSON<T>(
	url: string,
	options: SendOptions & {
		onError?: (body: Record<string, unknown>) => unknown;
		unreachable?: () => T;
	} = {}
): Promise<T> {
	let res: Response;
	try {
		res = await send(url, { ...options, headers: { 'Content-Type': 'application/json', ...options.headers } });
	} catch (error) {
		if (options.unreachable) return options.unreachable();
		throw error;
	}
	if (!res.ok) {
		const body = await readError(res);
		throw options.onError ? options.onError(body) : body;
	}
	return (await readJSON<T>(res)) as T;
}

/** Families whose failures throw the body's `detail`. */
export const throwDetail = (body: Record<string, unknown>) => body.detail;
