// Deterministic reply texts for the benchmark: prose, lists, tables, code and mathematics.
import type { ChatHistory, Message } from '$lib/chat/types';

function section(n: number): string {
	return `## 第 ${n} 节：Streaming section ${n}

This paragraph explains step ${n} with **bold words**, *emphasis*, \`inline_code(${n})\` and a [reference link](https://example.com/docs/${n} "Docs ${n}").
The energy is $E_${n} = m c^2 + \\frac{${n}}{2}$ and the sum $\\sum_{i=1}^{${n}} i = \\frac{${n}(${n}+1)}{2}$ holds.

- first point about item ${n}
- second point with $x_${n}^2$
- third point, longer, to fill the line with ordinary words and numbers ${n * 7}

$$\\int_0^{${n}} x^2 \\, dx = \\frac{${n}^3}{3}$$

\`\`\`python
def step_${n}(values):
    """Return the running total for section ${n}."""
    total = 0
    for index, value in enumerate(values):
        total += value * ${n} + index
    return total
\`\`\`

| name | value | note |
|------|-------|------|
| alpha | ${n} | \\(a_${n}\\) |
| beta | ${n * 2} | plain |

> A short quote closing section ${n}, with a follow-up line.

`;
}

/** A reply of about `size` characters, cut into `count` pieces of nearly equal length. */
export function streamedReply(size: number, count: number): string[] {
	let text = '# 长回复\n\n';
	for (let n = 1; text.length < size; n++) text += section(n);
	text = text.slice(0, size);
	const pieces: string[] = [];
	const length = text.length / count;
	for (let i = 0; i < count; i++) pieces.push(text.slice(Math.round(i * length), Math.round((i + 1) * length)));
	return pieces;
}

/** A chat of `count` messages, questions and answers taking turns, each answer about 1 KB. */
export function longChat(count: number): ChatHistory {
	const messages: Record<string, Message> = {};
	let parentId: string | null = null;
	for (let i = 0; i < count; i++) {
		const id = `m${i}`;
		const role = i % 2 === 0 ? 'user' : 'assistant';
		messages[id] = {
			id,
			parentId,
			childrenIds: [],
			role,
			content: role === 'user' ? `问题 ${i}: 请解释第 ${i} 步是怎么做的？` : section(i).slice(0, 1000),
			timestamp: 1_700_000_000 + i,
			...(role === 'assistant' ? { done: true } : {})
		};
		if (parentId) messages[parentId].childrenIds.push(id);
		parentId = id;
	}
	return { messages, currentId: parentId };
}
