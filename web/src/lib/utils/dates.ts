// Dates follow the stored interface language, mapped to the date library's own locale names.
import dayjs from 'dayjs';
import relativeTime from 'dayjs/plugin/relativeTime';
import 'dayjs/locale/zh-cn';
import 'dayjs/locale/zh-hk';
import { readItem } from './storage';

dayjs.extend(relativeTime);

export type DayjsLocale = 'zh-cn' | 'en' | 'zh-hk';

/** "zh-CN" -> "zh-cn", "en" -> "en", "zh-HK" -> "zh-hk"; every other code (or none) -> "zh-cn". */
export function dayjsLocale(code: string | null | undefined): DayjsLocale {
	switch (code) {
		case 'en':
			return 'en';
		case 'zh-HK':
			return 'zh-hk';
		default:
			return 'zh-cn';
	}
}

/** The date-library locale for the stored `locale` key. */
export const storedDayjsLocale = (): DayjsLocale => dayjsLocale(readItem('locale'));

export { dayjs };
