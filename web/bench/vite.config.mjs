// Builds the benchmark page: the real message list, with either the product's reply renderer
// or the literal one (BENCH_RENDERER=literal) put in its place.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';

const here = fileURLToPath(new URL('.', import.meta.url));
const renderer = process.env.BENCH_RENDERER === 'literal' ? 'literal' : 'incremental';

/** In the literal build, answers draw their text with LiteralMarkdown.svelte. */
const swapRenderer = {
	name: 'bench-swap-renderer',
	enforce: 'pre',
	async resolveId(source, importer) {
		if (renderer === 'literal' && source === './Markdown.svelte' && importer?.endsWith('ResponseMessage.svelte')) {
			return `${here}LiteralMarkdown.svelte`;
		}
		return null;
	}
};

export default defineConfig({
	root: here,
	base: './',
	logLevel: 'warn',
	plugins: [swapRenderer, svelte({ configFile: false })],
	resolve: { alias: { $lib: fileURLToPath(new URL('../src/lib', import.meta.url)) } },
	build: { minify: process.env.BENCH_MINIFY !== '0', outDir: `${here}.out/${renderer}`, emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 4000 }
});
