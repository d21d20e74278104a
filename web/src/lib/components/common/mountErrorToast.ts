// Mounts one ErrorToast on the document body for a failed generic-helper call. The component
// draws nothing, so it is removed again once its mount work has run.
import { mount, tick, unmount } from 'svelte';
import ErrorToast from './ErrorToast.svelte';

export function mountErrorToast(error: unknown): void {
	if (typeof document === 'undefined') return;
	const component = mount(ErrorToast, { target: document.body, props: { error } });
	void tick().then(() => unmount(component)); // nothing awaits the removal
}
