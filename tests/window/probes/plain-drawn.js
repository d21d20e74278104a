// Body of an async function run by the minimal window's probe hook: resolves with wall-clock times
// (ms since the epoch) of a plain page's load event and of its first frame after it.
if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve));
await new Promise((resolve) => setTimeout(resolve, 0)); // loadEventEnd is filled in after the handlers
const load = performance.timeOrigin + performance.getEntriesByType('navigation')[0].loadEventEnd;
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return { load, drawn: performance.timeOrigin + performance.now() };
