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
	const steps = [
		() => (blocks = new IncrementalBlocks().update(SAMPLE)),
		() => blocks.forEach((block) => block.kind === 'html' && drawBlock(document.createElement('div'), block.html)),
		() => blocks.forEach((block) => block.kind === 'code' && highlightCode(block.code, block.lang))
	];
	const next = () => {
		steps.shift()?.();
		if (steps.length) idle(next);
	};
	idle(next);
}
