import { readItem } from '$lib/utils/storage';
import type { LayoutLoad } from './$types';

// Every page of the application group receives the stored session token as route data.
export const load: LayoutLoad = () => ({ token: readItem('token') ?? '' });
