// Body of an async function run by the minimal window's probe hook: resolves with the wall-clock
// time (ms since the epoch) at which a plain page was first drawn: its load event, then one frame.
if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve));
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return performance.timeOrigin + performance.now();
