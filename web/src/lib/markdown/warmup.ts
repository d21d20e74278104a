// The first answer of a session would otherwise pay for the renderer's first runs (the engine
// compiling marked, DOMPurify, KaTeX and highlight.js on first use) in the frames it streams in.
// Running them once over a short sample, one step per idle period, moves that cost out of the way.
import { IncrementalBlocks } from './incremental';
import { drawBlock } from './typeset';
import { highlightCode } from './highlight';
import type { Block } from './render';

const SAMPLE = `## 示例

A paragraph with **bold**, *emphasis*, \`code\`, a [link](https://example.com) and $x_1^2 + \\frac{a}{b}$.

- a point with \\(\\sum_{i=1}^{n} i\\)
- another point

| a | b |
|---|---|
| 1 | $y$ |

> a quote

\`\`\`python
def total(values):
    return sum(v * 2 for v in values)
\`\`\`
`;

export function warmUpRenderer(idle: (job: () => void) => void): void {
	let blocks: Block[] = [];
	const drawn = document.createElement('div');
	const steps = [
		() => (blocks = new IncrementalBlocks().update(SAMPLE)),
		() =>
			blocks.forEach((block) => {
				if (block.kind !== 'html') return;
				const element = document.createElement('div');
				drawBlock(element, block.html);
				drawn.append(element);
			}),
		() => blocks.forEach((block) => block.kind === 'code' && highlightCode(block.code, block.lang)),
		() => {
			// Laid out once, out of sight, so that the formulas' fonts are fetched now and do not
			// arrive in the middle of the first answer, making the whole page lay out again.
			drawn.style.cssText = 'position: absolute; left: -10000px; top: 0; width: 40rem; visibility: hidden';
			document.body.append(drawn);
			void drawn.offsetHeight;
			drawn.remove();
		}
	];
	const next = () => {
		steps.shift()?.();
		if (steps.length) idle(next);
	};
	idle(next);
}
