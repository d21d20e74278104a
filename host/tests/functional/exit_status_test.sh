#!/usr/bin/env bash
# The host's failure paths: each says what went wrong on standard error and ends with its status.
# Usage: exit_status_test.sh <host executable>
set -uo pipefail
exe=$1
failures=0

# expect <status> <text on stderr> <env/command...>
expect() {
	local status=$1 text=$2
	shift 2
	local err
	err=$("$@" 2>&1 >/dev/null)
	local got=$?
	if [ "$got" -ne "$status" ] || [[ $err != *"$text"* ]]; then
		echo "FAIL: $* -> status $got, stderr: $err (expected $status and '$text')" >&2
		failures=$((failures + 1))
	fi
}

expect 101 "fatal error while starting the application: gtk_init_check failed" \
	env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=/tmp XDG_CACHE_HOME=/tmp "$exe"
expect 101 "creating the application context failed: neither XDG_DATA_HOME nor HOME" \
	env -u DISPLAY -u XDG_DATA_HOME -u HOME "$exe"
expect 101 "creating the application context failed: cannot read the probe script" \
	env -u DISPLAY XDG_DATA_HOME=/tmp XDG_CACHE_HOME=/tmp "$exe" --probe /nonexistent/probe.js
expect 2 "unknown argument: --bogus" "$exe" --bogus

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
