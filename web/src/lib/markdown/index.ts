export { renderBlocks, blockHtml, type Block } from './render';
export { IncrementalBlocks, nextShownText } from './incremental';
export { sanitizeHtml } from './sanitize';
export { typesetMath, mayHoldMath, MATH_DELIMITERS } from './math';
export { highlightCode } from './highlight';
