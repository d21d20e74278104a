import { getGuestCaptcha } from '$lib/apis/auths';

// A code requested before a reload still blocks a new one: the form resumes its countdown
// from this record. A failure here fails the route (root error page).
export const load = async () => ({ db_captcha: await getGuestCaptcha() });
