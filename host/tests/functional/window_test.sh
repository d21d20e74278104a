#!/usr/bin/env bash
# Opens the real host window on a private Xvfb display, twice with the same profile:
#   run 1 checks the page (probe script) and writes a value to local storage;
#   run 2 reads the value back, a screenshot of the window is checked for content, and the
#   window is closed by SIGTERM, which must end the host with status 0.
# It also checks the window's title, size, label and icon.
# Usage: window_test.sh fixture|app <host executable> <probe folder>
set -euo pipefail
mode=$1 exe=$2 probes=$3

work=$(mktemp -d -t veltra-window.XXXXXX)
xvfb_pid=""
cleanup() {
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
fail() {
	echo "FAIL: $*" >&2
	for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
	exit 1
}

# Xvfb picks a free display number itself and reports it on the given descriptor.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export NO_AT_BRIDGE=1

descendants() {
	ps -eo pid=,ppid= | awk -v root="$1" '
		{ parent[$1] = $2 }
		END { for (p in parent) { q = p; while (q in parent && q != root && q > 1) q = parent[q]; if (q == root && p != root) print p } }'
}

# start_host <name> <probe> [args...]: starts the host in the background, sets host_pid.
start_host() {
	local name=$1 probe=$2
	shift 2
	"$exe" --probe "$probes/$probe" "$@" >"$work/$name.out" 2>"$work/$name.err" &
	host_pid=$!
	webkit_pids=""
}

# wait_probe <name>: waits for the probe's answer while noting WebKit's child processes.
wait_probe() {
	local name=$1
	for _ in $(seq 600); do
		webkit_pids="$webkit_pids $(descendants "$host_pid" | tr '\n' ' ')"
		grep -q '^probe: ' "$work/$name.out" && return 0
		kill -0 "$host_pid" 2>/dev/null || break
		sleep 0.1
	done
	fail "$name: no probe answer; output: $(cat "$work/$name.out")"
}

# finish_host <name>: waits for the host's exit status, then for its WebKit processes to go.
finish_host() {
	local name=$1 status=0
	wait "$host_pid" || status=$?
	[ "$status" -eq 0 ] || fail "$name: host exited with status $status"
	for _ in $(seq 150); do
		local alive=""
		for p in $webkit_pids; do kill -0 "$p" 2>/dev/null && alive="$alive $p"; done
		[ -z "$alive" ] && return 0
		sleep 0.1
	done
	fail "$name: WebKit processes still running:$alive"
}

answer() { sed -n 's/^probe: //p' "$work/$1.out"; }

case $mode in
	fixture) first_probe=fixture-check.js ;;
	app) first_probe=app-ready.js ;;
	*) fail "unknown mode $mode" ;;
esac

start_host first "$first_probe" --exit-after-probe
wait_probe first
finish_host first
first=$(answer first)
echo "run 1: $first"
[[ $first == *'"failures":[]'* ]] || fail "page checks failed: $first"
stored=$(sed -n 's/.*"stored":"\([^"]*\)".*/\1/p' <<<"$first")
[ -n "$stored" ] || fail "run 1 stored nothing"
[ -f "$XDG_DATA_HOME/com.quorix.veltra/localstorage/app_localhost_0.localstorage" ] ||
	fail "local storage is not in the per-user folder named after the app id"

start_host second read-storage.js
wait_probe second
second=$(answer second)
echo "run 2: $second"
[[ $second == *"\"stored\":\"$stored\""* ]] || fail "local storage did not survive the restart: $second"

title="Tessaly大模型API桌面端-DeepSeek版"
windows=$(xwininfo -root -tree | grep -F "\"$title\"" || true)
[ "$(grep -c . <<<"$windows")" -eq 1 ] || fail "expected exactly one window titled $title: $windows"
[[ $windows == *" 800x600+"* ]] || fail "the window is not 800 x 600: $windows"
window_id=$(awk '{print $1}' <<<"$windows")
xprop -id "$window_id" WM_WINDOW_ROLE | grep -q '"main"' || fail "the window is not labelled main"
xprop -id "$window_id" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no 32 x 32 icon"

# The page paints a little after the script sees its text: give it up to 15 s.
for _ in $(seq 30); do
	import -display "$DISPLAY" -window root "$work/shot.png"
	colours=$(convert "$work/shot.png" -format '%k' info:)
	[ "$colours" -gt 8 ] && break
	sleep 0.5
done
deviation=$(convert "$work/shot.png" -format '%[fx:int(1000*standard_deviation)]' info:)
echo "screenshot: $colours colours, deviation $deviation/1000"
[ "$colours" -gt 8 ] && [ "$deviation" -gt 20 ] || fail "the screenshot is blank"

kill -TERM "$host_pid"
finish_host second
echo "PASS ($mode)"
