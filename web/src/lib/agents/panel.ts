// Stores of the agent library panel. They live for the session, so a reopened panel keeps its
// search text as it keeps its tab.
import { derived, writable } from 'svelte/store';
import { activeTab, applications, myApplications } from '$lib/stores';
import { filterApplications } from './library';

export const searchQuery = writable('');

export const filteredApplications = derived(
	[applications, myApplications, activeTab, searchQuery],
	([$applications, $myApplications, $activeTab, $searchQuery]) =>
		filterApplications($applications, $myApplications, $activeTab, $searchQuery)
);
