// Body of an async function run by the host's `--probe`: resolves with wall-clock times (ms since
// the epoch) of the page's load event and of the new-chat page first drawn. The root layout marks
// the first page with data-started; the composer shows that it is the chat page; one frame later
// it is on screen.
const ready = () => document.documentElement.dataset.started === 'true' && document.getElementById('chat-textarea');
if (!ready()) {
	await new Promise((resolve) => {
		const observer = new MutationObserver(() => ready() && (observer.disconnect(), resolve()));
		observer.observe(document.documentElement, { attributes: true, childList: true, subtree: true });
	});
}
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const drawn = performance.timeOrigin + performance.now();
if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve));
await new Promise((resolve) => setTimeout(resolve, 0)); // loadEventEnd is filled in after the handlers
return { load: performance.timeOrigin + performance.getEntriesByType('navigation')[0].loadEventEnd, drawn };
