import { mount } from 'svelte';
import { initI18n } from '$lib/i18n';
import Harness from './Harness.svelte';

await initI18n('zh-CN');
mount(Harness, { target: document.getElementById('app')! });
