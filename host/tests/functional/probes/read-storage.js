// Body of an async function run by `--probe`: reports what the previous run left in local storage.
await new Promise((resolve) => (document.readyState === 'complete' ? resolve() : addEventListener('load', resolve)));
return { stored: localStorage.getItem('veltra-window-test') };
