// What ErrorToast does with the error of a failed generic-helper call, kept apart from the
// component so that the decision can be tested without a page.
import { removeItem } from '$lib/utils/storage';

export const BLACKLISTED = 'USER_IN_BLACKLISTED_GROUP';
/** Delay before the window reloads after a blacklisted user's session ended. */
export const BLACKLIST_RELOAD_MS = 3000;

export type ErrorToastAction =
	| { kind: 'toast'; text: string }
	| { kind: 'endSession' }
	| { kind: 'none' };

/**
 * Decides from `error.detail`: a string is shown as it is; a typed object is shown through the
 * locale key "auth.ERROR_MESSAGES.<type>", except the blacklisted type, which ends the session
 * without a toast (checked before any translation); anything else shows nothing.
 */
export function errorToastAction(error: unknown, translate: (key: string) => string): ErrorToastAction {
	const detail = error && typeof error === 'object' ? (error as { detail?: unknown }).detail : undefined;
	if (typeof detail === 'string') return detail ? { kind: 'toast', text: detail } : { kind: 'none' };
	if (detail && typeof detail === 'object') {
		const type = (detail as { type?: unknown }).type;
		if (type === BLACKLISTED) return { kind: 'endSession' };
		if (typeof type === 'string' && type) return { kind: 'toast', text: translate(`auth.ERROR_MESSAGES.${type}`) };
	}
	return { kind: 'none' };
}

/** Removes the stored token at once; the reload then leads to the sign-in page. */
export function endBlacklistedSession(reload: () => void = () => window.location.reload()): void {
	removeItem('token');
	setTimeout(reload, BLACKLIST_RELOAD_MS);
}

/** The text that a page's error toast shows for a thrown request error (string, typed detail,
 *  Error or anything else). */
export function errorText(error: unknown, translate: (key: string) => string): string {
	if (typeof error === 'string') return error;
	if (error instanceof Error) return error.message;
	if (error && typeof error === 'object') {
		const action = errorToastAction('detail' in error ? error : { detail: error }, translate);
		if (action.kind === 'toast') return action.text;
	}
	return String(error);
}
