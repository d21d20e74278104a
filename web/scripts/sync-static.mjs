// Copies the static files that come from npm packages into static/, before every build and dev start:
// the icon font with its style sheet, sprite and single icons, and the Mona Sans web font.
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const modules = join(web, 'node_modules');
const iconsOut = join(web, 'static/css/bootstrap-icons');

mkdirSync(iconsOut, { recursive: true });
for (const entry of ['font', 'icons', 'bootstrap-icons.svg', 'LICENSE']) {
	cpSync(join(modules, 'bootstrap-icons', entry), join(iconsOut, entry), { recursive: true });
}

// The font folder gets a page of its own that shows every glyph with its class name.
const names = Object.keys(JSON.parse(readFileSync(join(iconsOut, 'font/bootstrap-icons.json'), 'utf8')));
const cells = names.map((name) => `<li><i class="bi bi-${name}"></i><code>bi-${name}</code></li>`).join('\n');
writeFileSync(
	join(iconsOut, 'font/index.html'),
	`<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Icon font</title>
<link rel="stylesheet" href="bootstrap-icons.css">
<style>
body { font-family: system-ui, sans-serif; margin: 2rem; }
ul { display: grid; grid-template-columns: repeat(auto-fill, minmax(12rem, 1fr)); gap: .5rem; list-style: none; padding: 0; }
li { display: flex; align-items: center; gap: .75rem; padding: .5rem; border: 1px solid #e5e7eb; border-radius: .5rem; }
i { font-size: 1.5rem; }
code { font-size: .75rem; color: #555; }
</style>
</head>
<body>
<h1>Icon font: ${names.length} icons</h1>
<ul>
${cells}
</ul>
</body>
</html>
`
);

mkdirSync(join(web, 'static/assets/fonts'), { recursive: true });
cpSync(join(modules, 'mona-sans/Mona-Sans.woff2'), join(web, 'static/assets/fonts/Mona-Sans.woff2'));
