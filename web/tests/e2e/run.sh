#!/usr/bin/env bash
# End-to-end tests: the built application served by `vite preview`, the stand-in backend on
# the port the build points at, and Debian's Chromium driven by playwright-core.
# One run at a time on a machine: the backend port is fixed by the build.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(cd .. && pwd)
BACKEND=${VELTRA_BACKEND_BIN:-$ROOT/build/backend/veltra-backend}
PORT=${VELTRA_BACKEND_PORT:-8765}

exec 9>/tmp/veltra-e2e.lock
flock 9

[ -x "$BACKEND" ] || { echo "Stand-in backend not built: $BACKEND" >&2; exit 1; }
[ -f build/index.html ] || { echo "Web application not built: run npm run build" >&2; exit 1; }

for url in "http://127.0.0.1:$PORT/" http://127.0.0.1:4173/; do
	if curl -s -o /dev/null "$url"; then
		echo "Something already answers at $url; stop it first (the tests need their own servers there)." >&2
		exit 1
	fi
done

export VELTRA_E2E_DATA=$(mktemp -d -t veltra-e2e.XXXXXX)
# The stand-in's administrator account, for the tests of administrator-only features.
export VELTRA_ADMIN_PHONE=${VELTRA_ADMIN_PHONE:-13700000001}
"$BACKEND" --port "$PORT" --data "$VELTRA_E2E_DATA" --reply-delay-ms 5 >"$VELTRA_E2E_DATA/backend.log" 2>&1 &
backend_pid=$!
./node_modules/.bin/vite preview --port 4173 --strictPort >"$VELTRA_E2E_DATA/preview.log" 2>&1 &
preview_pid=$!
cleanup() {
	kill "$backend_pid" "$preview_pid" 2>/dev/null || true
	wait 2>/dev/null || true
	rm -rf "$VELTRA_E2E_DATA"
}
trap cleanup EXIT

for _ in $(seq 100); do
	if curl -sf "http://127.0.0.1:$PORT/api/config" >/dev/null && curl -sf http://127.0.0.1:4173/ >/dev/null; then break; fi
	sleep 0.1
done

export VELTRA_BACKEND_URL="http://127.0.0.1:$PORT"
export VELTRA_APP_URL="http://127.0.0.1:4173"
npx vitest run --config vitest.e2e.config.ts "$@"
