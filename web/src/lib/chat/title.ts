// Chat titles: the template sent to the title service, reading its stream, and which title a new
// chat gets.
import { readLines, type ByteSource } from './stream';

/** Sent to the title service; the user's own title prompt setting does not change it. */
export const TITLE_TEMPLATE =
	'我希望你能充当一个标题生成器，为我的文章生成一个的标题。我会提供文章主题和关键词，你需要保持标题简洁，不超过10个字，并确保意思不变。回复会使用主题的语言类型。我的主题是“{{prompt}}”';

export const fillTemplate = (template: string, prompt: string) => template.replaceAll('{{prompt}}', prompt);

/** Concatenated `choices[0].delta.content` of an OpenAI-style stream; "New Chat" when empty. */
export async function readTitleStream(source: ByteSource): Promise<string> {
	let title = '';
	for await (const raw of readLines(source)) {
		const line = raw.trimStart();
		if (!line.startsWith('data: ')) continue;
		const data = line.slice(5).trim();
		if (data === '[DONE]') continue;
		try {
			const piece = JSON.parse(data)?.choices?.[0]?.delta?.content;
			if (piece) title += piece;
		} catch {
			console.log('解析出错：', data);
		}
	}
	return title || 'New Chat';
}

/** A model answer wrapped in quotation marks loses them; anything else is kept as it came. */
export function unquoteTitle(text: string): string {
	if (!text) return text;
	try {
		const parsed: unknown = JSON.parse(text);
		return typeof parsed === 'string' ? parsed : text;
	} catch {
		return text;
	}
}

export const SAMPLE_TITLE_PREFIX = '使用模板: ';
