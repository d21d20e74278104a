// Localisation: five dictionaries, each loaded on first use, looked up as
// current locale -> zh-CN -> the key itself.
//
// svelte-i18n gives exactly that chain through `fallbackLocale`: a missing key in "jp" is
// looked up in "jp", then "zh-CN", and finally the key is shown. Without values, `$_` returns
// the raw text (callers such as the code countdown replace "{countdown}" themselves); with
// values, a text that fails to format is returned unformatted.
import { _, init, isLoading, locale, register, waitLocale } from 'svelte-i18n';
import { readItem } from '$lib/utils/storage';

export { _, locale };
/** True until the dictionary of the current locale has loaded. */
export const isLoadingI18n = isLoading;

export const LOCALES = ['zh-CN', 'en', 'zh-HK', 'zh-TW', 'jp'] as const;
export type LocaleCode = (typeof LOCALES)[number];
export const FALLBACK_LOCALE: LocaleCode = 'zh-CN';

const loaders: Record<LocaleCode, () => Promise<unknown>> = {
	'zh-CN': () => import('./locales/zh-CN.json'),
	en: () => import('./locales/en.json'),
	'zh-HK': () => import('./locales/zh-HK.json'),
	'zh-TW': () => import('./locales/zh-TW.json'),
	jp: () => import('./locales/jp.json')
};

type Loader = () => Promise<unknown>;
let registered = false;

/** Registers the five locales with their lazy loaders (once per page load). Tests pass their
 *  own loaders to check the lookup chain against fixture dictionaries. */
export function registerLocales(custom?: Partial<Record<LocaleCode, Loader>>): void {
	if (registered) return;
	registered = true;
	for (const code of LOCALES) {
		// svelte-i18n unwraps the module's default export itself.
		register(code, (custom?.[code] ?? loaders[code]) as () => Promise<Record<string, unknown>>);
	}
}

/** The stored locale code, or zh-CN when none is stored. */
export function storedLocale(): string {
	return readItem('locale') || FALLBACK_LOCALE;
}

/**
 * Starts the localisation with the stored locale (default zh-CN) and the zh-CN fallback.
 * Resolves once the current dictionary and the fallback have loaded.
 */
export async function initI18n(initialLocale: string = storedLocale()): Promise<void> {
	registerLocales();
	await init({
		fallbackLocale: FALLBACK_LOCALE,
		initialLocale,
		// No missing-message handler: a key that no dictionary holds is shown as itself.
		handleMissingMessage: undefined
	});
	await waitLocale();
}
