/** Roles that may use the application; every other role sees the activation screen. */
export const hasFullAccess = (role: string | undefined): boolean =>
	role === 'user' || role === 'admin' || role === 'superadmin';
