// Body of an async function run in the fixture page by `--probe`. Checks what only a real
// window can show and returns the failures plus a fresh value left in local storage.
const until = async (test, ms = 10000) => {
	for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
		if (test()) return true;
	}
	return false;
};
const failures = [];
const check = (name, ok) => ok || failures.push(name);

await until(() => document.readyState === 'complete');
check('origin is app://localhost', location.origin === 'app://localhost');
check('secure context', window.isSecureContext);
check('inline boot script ran', document.documentElement.dataset.boot === 'inline');
check('module and its static import ran', document.getElementById('app').textContent === 'hello fixture');
check('dynamic import ran', await until(() => window.fixtureModules?.includes('late')));
check('style sheet applied', getComputedStyle(document.body).backgroundColor === 'rgb(250, 244, 237)');

const expectations = [
	['/themes/rosepine%2Ddawn.css', 200, 'text/css', 'body {'],
	['/auth', 200, 'text/html', '<!doctype html>'],
	['/c/42', 200, 'text/html', '<!doctype html>'],
	['/css/bootstrap-icons/font/', 200, 'text/html', '<!doctype html><title>font index'],
	['/_app/immutable/chunks/greet.js', 200, 'text/javascript', 'export const greet'],
	['/_app/version.json', 200, 'application/json', '{"version"'],
	['/assets/logo.png', 200, 'image/png', '\ufffdPNG'],
	['/..%2F..%2Fetc%2Fpasswd', 200, 'text/html', '<!doctype html>']
];
for (const [path, status, type, start] of expectations) {
	const response = await fetch(path);
	const body = await response.text();
	check(`${path} status ${response.status}`, response.status === status);
	check(`${path} type ${response.headers.get('content-type')}`, response.headers.get('content-type') === type);
	check(`${path} body`, body.startsWith(start));
}

history.pushState({}, '', '/c/42');
check('history.pushState keeps the origin', location.href === 'app://localhost/c/42');

check('window.open gives no second window', window.open('/about', '_blank') === null);
check('window.open of a web address gives no window', window.open('https://example.invalid/', '_blank') === null);
location.href = 'https://example.invalid/elsewhere';
await new Promise((r) => setTimeout(r, 1000));
check('navigation away from the app origin is refused', location.href === 'app://localhost/c/42');

const value = `run-${Date.now()}-${Math.random()}`;
localStorage.setItem('veltra-window-test', value);
return { failures, stored: value };
