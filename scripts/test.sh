#!/usr/bin/env bash
# Runs every test suite: web unit tests, browser end-to-end tests, and the C++ tests
# (host unit tests, backend HTTP tests, the real window under Xvfb).
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
failed=()

run() {
	local name=$1
	shift
	echo "=== $name"
	if ! "$@"; then failed+=("$name"); fi
}

run "web unit tests" bash -c 'cd web && npx vitest run'
run "web end-to-end tests" bash -c 'cd web && tests/e2e/run.sh'
run "real-window acceptance test" tests/window/run.sh
run "C++ tests" ctest --test-dir "$BUILD_DIR" --output-on-failure

if ((${#failed[@]})); then
	echo "Failed suites: ${failed[*]}" >&2
	exit 1
fi
