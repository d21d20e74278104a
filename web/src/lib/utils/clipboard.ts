// Copies text for the person; the caller decides whether to tell them.

/** Writes `text` to the clipboard. Resolves true on success; failures are only logged. */
export async function copyToClipboard(text: string): Promise<boolean> {
	if (navigator.clipboard?.writeText) {
		try {
			await navigator.clipboard.writeText(text);
			return true;
		} catch (error) {
			// A web view may refuse the asynchronous interface without a user gesture; fall back.
			console.warn('clipboard write refused, trying the copy command', error);
		}
	}
	return copyWithTextArea(text);
}

function copyWithTextArea(text: string): boolean {
	const area = document.createElement('textarea');
	area.value = text;
	// Fixed at the top left so focusing it does not scroll the page.
	area.style.position = 'fixed';
	area.style.top = '0';
	area.style.left = '0';
	area.style.opacity = '0';
	document.body.appendChild(area);
	area.focus();
	area.select();
	let ok = false;
	try {
		ok = document.execCommand('copy');
	} catch (error) {
		console.error('copy command failed', error);
	}
	document.body.removeChild(area);
	if (!ok) console.error('copy command was not carried out');
	return ok;
}
