// What the window tests do on Veltra's chat page, shared by the acceptance test and the benchmark.
import { KEYS } from './webdriver.mjs';

export const ASSISTANT = '#messages-container .response-message .content.chat-assistant';
export const NOTICE = '#messages-container .response-message .content.chat-system';
// The stand-in ends every full reply with this line, so a reply stopped midway lacks it.
export const REPLY_END = '提示：这是本地替身后端生成的确定性回答';

/** Types a question into the composer and presses Enter. */
export async function ask(session, question) {
	const composer = await session.find('#chat-textarea');
	await session.clear(composer);
	await session.sendKeys(composer, question);
	// Enter on its own, so that it never lands inside the input method's composition of the text.
	await session.sendKeys(composer, KEYS.enter);
}

/** Assistant rows drawn, the messages in the chat (a long chat draws only the rows near the view),
 *  the last answer's text, and whether a reply is running (the stop button shows).
 *  Parts of an answer use content-visibility, so the text is read from the DOM rather than from the layout. */
export const replyState = (session) =>
	session.execute(
		`const rows = [...document.querySelectorAll(arguments[0])];
		 return {
		   rows: rows.length,
		   messages: Number(document.querySelector('[data-messages]')?.dataset.messages ?? 0),
		   text: rows.at(-1)?.textContent ?? '',
		   running: !!document.querySelector('button.send.stop')
		 };`,
		[ASSISTANT]
	);

export const assistantTexts = (session) =>
	session.execute('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', [ASSISTANT]);
