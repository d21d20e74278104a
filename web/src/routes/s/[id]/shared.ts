// What the shared-chat page shows besides the messages: the tab title and the date line.
import dayjs from 'dayjs';
import 'dayjs/locale/zh-cn';
import 'dayjs/locale/zh-hk';

/** The browser tab title: the chat title, cut at 30 characters, then the product name. */
export function tabTitle(title: string | undefined, productName: string): string {
	if (!title) return productName;
	const shown = [...title].length > 30 ? `${[...title].slice(0, 30).join('')}...` : title;
	return `${shown} | ${productName}`;
}

/** The dayjs locale for a stored locale code; anything unknown reads as simplified Chinese. */
export function dateLocale(stored: string | null): string {
	if (stored === 'en') return 'en';
	if (stored === 'zh-HK') return 'zh-hk';
	return 'zh-cn';
}

/** "YYYY-MM-DD" of a record timestamp in milliseconds, or null when the record has none. */
export function sharedDate(timestamp: number | undefined | null, stored: string | null): string | null {
	if (!timestamp) return null;
	return dayjs(timestamp).locale(dateLocale(stored)).format('YYYY-MM-DD');
}
