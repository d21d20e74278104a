import { defineConfig } from 'vitest/config';

// Browser flows against the built application and the stand-in backend (see tests/e2e/run.sh).
export default defineConfig({
	test: {
		include: ['tests/e2e/**/*.e2e.ts'],
		environment: 'node',
		testTimeout: 60_000,
		hookTimeout: 60_000,
		// One backend serves every file; files run one after another so they do not share a session.
		fileParallelism: false,
		expect: { requireAssertions: true }
	}
});
