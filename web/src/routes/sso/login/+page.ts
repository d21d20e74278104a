import { redirect } from '@sveltejs/kit';
import { user, type SessionUser } from '$lib/stores';

// Hand-over from an outside sign-on service: keep its token and start the application at "/".
// Start-up then loads the full session user with it (or drops it when the server refuses it).
export const load = async ({ parent, url }) => {
	await parent();
	const token = url.searchParams.get('token') ?? '';
	try {
		// Not the quiet storage helper: a refused write has to show on this page.
		localStorage.setItem('token', token);
		user.set({ token } as SessionUser);
	} catch (error) {
		return { error };
	}
	redirect(302, '/');
};
