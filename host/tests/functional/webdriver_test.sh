#!/usr/bin/env bash
# Drives the host through WebKitWebDriver on a private Xvfb display: with --automation a session
# gets the one main window showing the app origin; without it no session can be made.
# Usage: webdriver_test.sh <host executable>
set -euo pipefail
exe=$1

work=$(mktemp -d -t veltra-webdriver.XXXXXX)
xvfb_pid="" driver_pid=""
cleanup() {
	[ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null || true
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
fail() {
	echo "FAIL: $*" >&2
	tail -n 20 "$work/driver.log" >&2 || true
	exit 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" NO_AT_BRIDGE=1

# The driver takes a port number, so try random high ports until one is free.
for _ in $(seq 20); do
	port=$((20000 + RANDOM % 30000))
	WebKitWebDriver --port="$port" >"$work/driver.log" 2>&1 &
	driver_pid=$!
	for _ in $(seq 50); do
		curl -sf "http://127.0.0.1:$port/status" >/dev/null && break 2
		kill -0 "$driver_pid" 2>/dev/null || break
		sleep 0.1
	done
	kill "$driver_pid" 2>/dev/null || true
	driver_pid=""
done
[ -n "$driver_pid" ] || fail "WebKitWebDriver did not start"
base="http://127.0.0.1:$port"

new_session() { # <args JSON array> <seconds>
	jq -n --arg exe "$exe" --argjson args "$1" \
		'{capabilities: {alwaysMatch: {"webkitgtk:browserOptions": {binary: $exe, args: $args}}}}' |
		curl -s -m "$2" -X POST "$base/session" -H 'Content-Type: application/json' -d @-
}

session=$(new_session '["--automation"]' 60)
sid=$(jq -r '.value.sessionId // empty' <<<"$session")
[ -n "$sid" ] || fail "no session with --automation: $session"
[ "$(jq -r .value.capabilities.browserName <<<"$session")" = Veltra ] || fail "unexpected browser: $session"

url=$(curl -s "$base/session/$sid/url" | jq -r .value)
[ "$url" = "app://localhost/" ] || fail "the session does not show the app origin: $url"
text=$(jq -n '{script: "return document.getElementById(\"app\").textContent", args: []}' |
	curl -s -X POST "$base/session/$sid/execute/sync" -H 'Content-Type: application/json' -d @- | jq -r .value)
[ "$text" = "hello fixture" ] || fail "the page's modules did not run: $text"
# The screen itself, not the driver's snapshot: the host paints on the CPU, and then WebKit's
# snapshot waits for the next paint, which a page that never changes does not make.
for _ in $(seq 20); do # painting may lag behind the page's load
	import -display "$DISPLAY" -window root "$work/shot.png"
	colours=$(convert "$work/shot.png" -format '%k' info:)
	[ "$colours" -gt 8 ] && break
	sleep 0.5
done
[ "$colours" -gt 8 ] || fail "the window is blank"
curl -s -X DELETE "$base/session/$sid" >/dev/null

# Without the flag the host never answers the driver, so the request runs into its time limit.
refused=$(new_session '[]' 15 || true)
[ -z "$(jq -r '.value.sessionId // empty' <<<"${refused:-{\}}")" ] || fail "automation was allowed without --automation"

# Stop the driver, then wait for the hosts it started and their WebKit processes.
children=$(ps -eo pid=,ppid= | awk -v root="$driver_pid" '
	{ parent[$1] = $2 }
	END { for (p in parent) { q = p; while (q in parent && q != root && q > 1) q = parent[q]; if (q == root && p != root) print p } }')
kill "$driver_pid"
wait "$driver_pid" 2>/dev/null || true
driver_pid=""
# The host started without the flag is still showing its window; close it like a person would.
for p in $children; do [ "$(cat "/proc/$p/comm" 2>/dev/null)" = "$(basename "$exe" | cut -c1-15)" ] && kill -TERM "$p"; done
for _ in $(seq 100); do
	alive=""
	for p in $children; do kill -0 "$p" 2>/dev/null && alive="$alive $p"; done
	[ -z "$alive" ] && break
	sleep 0.1
done
for p in $alive; do kill "$p" 2>/dev/null || true; done
echo "PASS"
