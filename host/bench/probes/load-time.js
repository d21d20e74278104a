// Body of an async function run by `--probe`: the wall-clock time (ms since the epoch) at which
// the page's load event ended, so a driver outside can subtract the moment it spawned the process.
if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r));
await new Promise((r) => setTimeout(r, 0)); // loadEventEnd is filled in after the load handlers ran
const nav = performance.getEntriesByType('navigation')[0];
return performance.timeOrigin + (nav && nav.loadEventEnd ? nav.loadEventEnd : performance.now());
