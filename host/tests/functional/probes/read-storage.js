// Body of an async function run by `--probe`: waits until the page shows text, then reports
// what the previous run left in local storage.
for (const end = Date.now() + 20000; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
	if (document.readyState === 'complete' && document.body.innerText.trim()) break;
}
return { stored: localStorage.getItem('veltra-window-test') };
