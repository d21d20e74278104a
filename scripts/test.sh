#!/usr/bin/env bash
# Runs every test suite: web unit tests, browser end-to-end tests, and the C++ tests
# (host unit tests, backend HTTP tests, the real window under Xvfb).
# A failing suite's last lines are repeated at the end, so a log cut to its tail still says why.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
LOG_DIR=$(mktemp -d -t veltra-test-logs.XXXXXX)
trap 'rm -rf "$LOG_DIR"' EXIT
failed=()

run() {
	local name=$1
	shift
	echo "=== $name"
	if ! "$@" 2>&1 | tee "$LOG_DIR/$name.log"; then
		failed+=("$name")
	fi
}

run "web unit tests" bash -c 'cd web && npx vitest run'
run "web end-to-end tests" bash -c 'cd web && tests/e2e/run.sh'
run "real-window acceptance test" tests/window/run.sh
run "C++ tests" ctest --test-dir "$BUILD_DIR" --output-on-failure

if ((${#failed[@]})); then
	for name in "${failed[@]}"; do
		echo "=== failure details: $name (last 120 lines)" >&2
		tail -n 120 "$LOG_DIR/$name.log" | sed 's/\x1b\[[0-9;]*m//g' >&2
	done
	echo "Failed suites: ${failed[*]}" >&2
	exit 1
fi
