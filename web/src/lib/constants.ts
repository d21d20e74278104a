// Backend addresses and product constants. The addresses are build-time settings (see README);
// by default they point at the local stand-in backend that `make run` starts.

const env = import.meta.env;

export const APP_NAME = 'Nuvaro';

export const WEBUI_BASE_URL: string = env.VITE_WEBUI_BASE_URL || 'http://127.0.0.1:8765';
export const WEBUI_API_BASE_URL = `${WEBUI_BASE_URL}/api/v1`;
export const WEBUI_API_ROOT_URL = `${WEBUI_BASE_URL}/api`;
export const OLLAMA_API_BASE_URL = `${WEBUI_BASE_URL}/ollama`;
export const OPENAI_API_BASE_URL = `${WEBUI_BASE_URL}/openai/api`;
export const LITELLM_API_BASE_URL = `${WEBUI_BASE_URL}/litellm/api`;
export const AUDIO_API_BASE_URL = `${WEBUI_BASE_URL}/audio/api/v1`;
export const IMAGES_API_BASE_URL = `${WEBUI_BASE_URL}/images/api/v1`;
export const RAG_API_BASE_URL = `${WEBUI_BASE_URL}/rag/api/v1`;

/** Built-in default of the agent-application backend, used when the build setting is empty. */
const DEFAULT_AGENT_BACKEND_BASE_URL: string = env.VITE_DEFAULT_AGENT_BACKEND_BASE_URL || WEBUI_BASE_URL;
export const AGENT_BACKEND_BASE_URL: string = env.VITE_AGENT_BACKEND_BASE_URL || DEFAULT_AGENT_BACKEND_BASE_URL;

/** Outside OpenAI-compatible chat-completions service that writes chat titles, and its own key. */
export const TITLE_SERVICE_URL: string =
	env.VITE_TITLE_SERVICE_URL || `${WEBUI_BASE_URL}/title-service/v1/chat/completions`;
export const TITLE_SERVICE_KEY: string = env.VITE_TITLE_SERVICE_KEY || '';

/** Inference service and its documentation, shown in the API key dialog. */
export const INFERENCE_SERVICE_URL: string = env.VITE_INFERENCE_SERVICE_URL || `${WEBUI_BASE_URL}/v1`;
export const DOCS_SITE_URL: string = env.VITE_DOCS_SITE_URL || WEBUI_BASE_URL;

/** Sign-in page mode switch; a string, as the sign-in page compares it. */
export const LOGIN = 'true';

export const SUPPORTED_FILE_TYPE = [
	'application/epub+zip',
	'application/pdf',
	'text/plain',
	'text/csv',
	'text/xml',
	'text/x-python',
	'text/css',
	'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
	'application/octet-stream',
	'application/x-javascript',
	'text/markdown',
	'audio/mpeg',
	'audio/wav'
];

export const SUPPORTED_FILE_EXTENSIONS = [
	'md', 'rst', 'go', 'py', 'java', 'sh', 'bat', 'ps1', 'cmd', 'js', 'ts', 'css', 'cpp', 'hpp', 'h', 'c',
	'cs', 'sql', 'log', 'ini', 'pl', 'pm', 'r', 'dart', 'dockerfile', 'env', 'php', 'hs', 'hsc', 'lua',
	'nginxconf', 'conf', 'm', 'mm', 'plsql', 'perl', 'rb', 'rs', 'db2', 'scala', 'bash', 'swift', 'vue',
	'svelte', 'doc', 'docx', 'pdf', 'csv', 'txt', 'xls', 'xlsx'
];

export const DEFAULT_MODEL = 'qwen2.5-instruct-32b';
export const REASONING_MODEL = 'qwq-32b';
