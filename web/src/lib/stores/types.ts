// Records shared by the stores and the request functions.

export interface BackendConfig {
	name: string;
	logo?: { name: string; url: string };
	default_prompt_suggestions?: unknown[];
	default_models?: string;
	images?: boolean;
	[key: string]: unknown;
}

export type Role = 'pending' | 'user' | 'admin' | 'superadmin' | 'system' | string;

export interface SessionUser {
	id: string;
	token?: string;
	name?: string;
	email?: string;
	phone?: string;
	role?: Role;
	profile_image_url?: string;
	group?: string;
	industry?: string;
	profession?: string;
	rejectionReason?: string;
	sources?: string;
	timestamp?: number;
	created_at?: number;
	updated_at?: number;
	last_active_at?: number;
}

export interface ModelOptions {
	seed?: number;
	temperature?: number;
	repeat_penalty?: number;
	repeat_last_n?: number;
	mirostat?: number;
	mirostat_eta?: number;
	mirostat_tau?: number;
	top_k?: number;
	top_p?: number;
	stop?: string[] | string;
	tfs_z?: number;
	num_ctx?: number;
	num_predict?: number;
}

export interface Settings {
	models?: string[];
	system?: string;
	options?: ModelOptions;
	requestFormat?: 'json';
	keepAlive?: string | null;
	notificationEnabled?: boolean;
	titleAutoGenerate?: boolean;
	titleAutoGenerateModel?: string;
	titleGenerationPrompt?: string;
	responseAutoCopy?: boolean;
	showUsername?: boolean;
	fullScreenMode?: boolean;
	audio?: Record<string, unknown>;
	saveChatHistory?: boolean;
	logo?: { name: string; url: string };
}

export interface AgentModel {
	id: string;
	chat_id: string;
	api_key: string;
	name: string;
	desc: string;
	prologue: string;
	version: string;
}

export interface UploadWizardStatus {
	step: number;
	file_check_data: unknown[];
	processing_data: { type: string; chunk_size: number; splitter: string; data: unknown[] };
	upload_data: unknown[];
}
