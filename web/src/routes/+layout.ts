import { getBackendConfig } from '$lib/apis';
import type { BackendConfig } from '$lib/stores';
import type { LayoutLoad } from './$types';

// The application runs entirely in the web view: no server rendering, no prerendering.
export const ssr = false;
export const prerender = false;

/** Pages that open without the backend: the legal texts and the single sign-on hand-over. */
export const _standalone = (path: string) => path.startsWith('/agreement') || path.startsWith('/sso');

// The backend configuration is asked for once, as soon as the route is known, so that the
// request runs while the pages' modules still load; start-up in the layout takes the answer.
let configRequest: Promise<BackendConfig | null> | null = null;

function requestBackendConfig(): Promise<BackendConfig | null> {
	configRequest ??= getBackendConfig().catch((error) => {
		console.error('Backend configuration unavailable', error);
		return null;
	});
	return configRequest;
}

export const load: LayoutLoad = ({ url }) => ({
	backendConfig: _standalone(url.pathname) ? null : requestBackendConfig()
});
