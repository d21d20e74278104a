import { getGuestCaptcha } from '$lib/apis/auths';

// Same lookup as the sign-in page, so that both routes fail alike when the backend is away.
export const load = async () => ({ db_captcha: await getGuestCaptcha() });
