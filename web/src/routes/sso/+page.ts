// The consent line of an outside application. `jwt` is read along with `app` but not used.
export const load = ({ url }) => ({
	sso: { app: url.searchParams.get('app') ?? '', jwt: url.searchParams.get('jwt') ?? '' }
});
