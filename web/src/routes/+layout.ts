// The application runs entirely in the web view: no server rendering, no prerendering.
export const ssr = false;
export const prerender = false;
