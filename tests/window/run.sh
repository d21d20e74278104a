#!/usr/bin/env bash
# Runs the real-window acceptance test. It shares the stand-in backend's fixed port with the
# browser tests, so it takes their lock. Extra arguments go to node (e.g. --test-reporter=dot).
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in Xvfb WebKitWebDriver; do
	command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

exec 9>/tmp/veltra-e2e.lock
flock 9
exec node --test "$@" tests/window/acceptance.mjs
