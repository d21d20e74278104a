// Starting and ending a session. The token is the only credential the client keeps.
import { goto } from '$app/navigation';
import { guestuser, isLoading, user, type SessionUser } from '$lib/stores';
import { clearStorage, writeItem } from '$lib/utils/storage';

/** Keeps the session of a sign-in, registration or guest answer and opens the chat page. */
export async function setSession(record: SessionUser): Promise<void> {
	writeItem('token', record.token ?? '');
	user.set(record);
	guestuser.set(record);
	// The application layout shows its loading overlay until it has mounted.
	isLoading.set(true);
	await goto('/');
}

/**
 * Ends the session: every stored key goes, the user is forgotten and the sign-in page opens.
 * A guest's "sign in" entry also forgets `guestuser`, so that the phone form starts clean.
 */
export async function signOut({ forgetGuest = false }: { forgetGuest?: boolean } = {}): Promise<void> {
	clearStorage();
	user.set(undefined);
	if (forgetGuest) guestuser.set(undefined);
	await goto('/auth');
}
