import { WEBUI_BASE_URL } from '$lib/constants';
import type { BackendConfig } from '$lib/stores';
import { requestJSON } from './http';

/** The backend configuration record. Any failure throws the whole error (decoded body or network error). */
export const getBackendConfig = () => requestJSON<BackendConfig>(`${WEBUI_BASE_URL}/api/config`);
