// Bootstrap's bundled script (with Popper) ships without type declarations; the root layout
// only loads it for its side effects and hands the module to `window.bootstrap`.
declare module 'bootstrap/dist/js/bootstrap.bundle.min.js';
