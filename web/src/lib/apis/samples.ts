// The samples list the chat page keeps for the composer (document templates of every user).
import { webui_post } from './generic';

export interface SampleRecord {
	id: string;
	name: string;
	content?: string;
	category?: string;
	[key: string]: unknown;
}

/** First page of the sample search; the generic POST drops the empty filter values, so the
 *  backend receives `{}`. Failures come back as the generic `{error}` record. */
export const searchSamples = (token: string, filter: { q: string; category: string } = { q: '', category: '' }) =>
	webui_post<SampleRecord[]>('/samples/search?all_users=true', token, filter);
