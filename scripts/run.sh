#!/usr/bin/env bash
# Starts the local stand-in backend with a fresh data folder, opens the Veltra window,
# and stops the backend when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
PORT=${VELTRA_BACKEND_PORT:-8765}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
	echo "No display found: make run opens a desktop window and needs a graphical session (DISPLAY or WAYLAND_DISPLAY)." >&2
	echo "Without a display, 'make test' runs everything under a virtual X server instead." >&2
	exit 1
fi

data_dir=$(mktemp -d -t veltra-data.XXXXXX)
"$BUILD_DIR/backend/veltra-backend" --port "$PORT" --data "$data_dir" &
backend_pid=$!
cleanup() {
	kill "$backend_pid" 2>/dev/null || true
	wait "$backend_pid" 2>/dev/null || true
	rm -rf "$data_dir"
}
trap cleanup EXIT

"$BUILD_DIR/veltra"
