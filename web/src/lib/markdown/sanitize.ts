// Every piece of HTML that comes from a model or the backend passes through here before it is
// inserted into the page.
import DOMPurify, { type DOMPurify as Purifier } from 'dompurify';

const SAFE_LINK = /^(?:https?:|mailto:)/i;

let purifier: Purifier | undefined;

function getPurifier(): Purifier {
	if (purifier) return purifier;
	// Bound to the current window so tests running in a fresh DOM get their own instance.
	purifier = DOMPurify(window);
	purifier.addHook('afterSanitizeAttributes', (node) => {
		if (node.nodeName === 'A') {
			const href = node.getAttribute('href');
			// Relative links would navigate the application window itself; only outside
			// addresses survive, and they open in the person's browser.
			if (href !== null && !SAFE_LINK.test(href.trim())) node.removeAttribute('href');
			node.setAttribute('target', '_blank');
			node.setAttribute('rel', 'noopener noreferrer');
		}
	});
	return purifier;
}

/** HTML safe to insert: no scripts, event handlers, SVG or MathML, forms or style sheets. */
export function sanitizeHtml(html: string): string {
	return getPurifier().sanitize(html, {
		USE_PROFILES: { html: true },
		FORBID_TAGS: ['style', 'form', 'button', 'textarea', 'select', 'option', 'dialog', 'template'],
		FORBID_ATTR: ['srcset', 'action', 'formaction'],
		ALLOW_DATA_ATTR: false
	}) as string;
}
