#!/usr/bin/env bash
# Load benchmark of the stand-in backend: 50 concurrent streamed replies, repeated, each chat saved.
# Prints start-up time, throughput and the server's peak memory; exits non-zero on any failed reply.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
nice -n 10 cmake --build "$BUILD_DIR" --target veltra-backend veltra-backend-bench
"$BUILD_DIR/backend/veltra-backend-bench" --binary "$BUILD_DIR/backend/veltra-backend" \
	--concurrency "${CONCURRENCY:-50}" --rounds "${ROUNDS:-3}" --delay-ms "${DELAY_MS:-5}" "$@"
