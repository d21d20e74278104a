// Body of an async function run in the embedded application by `--probe`: waits until the
// client has started (its modules came from the table and drew the page), then leaves a fresh
// value in local storage.
const until = async (test, ms = 20000) => {
	for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
		if (test()) return true;
	}
	return false;
};
const failures = [];
const check = (name, ok) => ok || failures.push(name);

await until(() => document.readyState === 'complete');
check('origin is app://localhost', location.origin === 'app://localhost');
check('client drew the page', await until(() => document.body.innerText.trim().length > 0));
// Before the client starts, the body holds only the boot <div> and its <script>.
check('client modules ran', await until(() => document.body.querySelectorAll('*').length > 2));

const value = `run-${Date.now()}-${Math.random()}`;
localStorage.setItem('veltra-window-test', value);
return { failures, stored: value, path: location.pathname };
