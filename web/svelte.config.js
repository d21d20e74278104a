import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// A single-page application: every route is drawn in the web view from the fallback page.
		adapter: adapter({ pages: 'build', assets: 'build', fallback: 'index.html', strict: true }),
		// The build loads this file more than once (also in a child process); the version must be
		// the same each time or the page and its modules disagree on the start-up globals' name.
		version: { name: (process.env.VELTRA_BUILD_VERSION ??= Date.now().toString()) }
	}
};

export default config;
