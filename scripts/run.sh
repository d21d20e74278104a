#!/usr/bin/env bash
# Starts the local stand-in backend with a fresh data folder, opens the Veltra window on a matching
# fresh profile, and stops the backend when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
PORT=${VELTRA_BACKEND_PORT:-8765}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
	echo "No display found: make run opens a desktop window and needs a graphical session (DISPLAY or WAYLAND_DISPLAY)." >&2
	echo "Without a display, 'make test' runs everything under a virtual X server instead." >&2
	exit 1
fi
if curl -s -o /dev/null "http://127.0.0.1:$PORT/"; then
	echo "Port $PORT is already in use; stop what listens there or set VELTRA_BACKEND_PORT." >&2
	exit 1
fi

data_dir=$(mktemp -d -t veltra-run.XXXXXX)
mkdir -p "$data_dir/backend" "$data_dir/profile/data" "$data_dir/profile/cache"
"$BUILD_DIR/backend/veltra-backend" --port "$PORT" --data "$data_dir/backend" &
backend_pid=$!
cleanup() {
	kill "$backend_pid" 2>/dev/null || true
	wait "$backend_pid" 2>/dev/null || true
	rm -rf "$data_dir"
}
trap cleanup EXIT

for _ in $(seq 100); do
	curl -sf -o /dev/null "http://127.0.0.1:$PORT/api/config" && break
	if ! kill -0 "$backend_pid" 2>/dev/null; then
		echo "The stand-in backend did not start." >&2
		exit 1
	fi
	sleep 0.1
done

# The backend starts empty each time, so the window gets a fresh profile too: a session token kept
# from an earlier run would name an account this backend has never seen.
XDG_DATA_HOME="$data_dir/profile/data" XDG_CACHE_HOME="$data_dir/profile/cache" "$BUILD_DIR/veltra"
