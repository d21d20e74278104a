#!/usr/bin/env bash
# Start-up and memory figures of the full application against a minimal WebKitGTK window showing
# a plain page (host/bench's minimal_window), in one run on a private Xvfb display:
#   - process start to the new-chat page drawn, vs start to the plain page drawn;
#   - PSS of the host, network and web processes at start and after the acceptance scenario;
#   - the web process after a 100-message chat vs at start.
# Prints figures and the goals' ratios; it is a benchmark, not a test.
# Environment: BUILD_DIR (default build), RUNS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
nice -n 10 cmake --build "$BUILD_DIR" --target veltra veltra-backend minimal_window

# The stand-in backend listens on the port the web build points at, shared with the browser tests.
exec 9>/tmp/veltra-e2e.lock
flock 9
VELTRA_BIN="$BUILD_DIR/veltra" MINIMAL_WINDOW_BIN="$BUILD_DIR/host/bench/minimal_window" \
	VELTRA_BACKEND_BIN="$BUILD_DIR/backend/veltra-backend" exec node tests/window/bench-app.mjs
