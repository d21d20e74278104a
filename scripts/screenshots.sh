#!/usr/bin/env bash
# Refreshes the window screenshots that the README shows (docs/new-chat.png,
# docs/streamed-reply.png, docs/agent-library.png) by running the real-window acceptance
# scenario, which takes them on its way. Needs build/veltra and the stand-in backend built.
set -euo pipefail
cd "$(dirname "$0")/.."
shots=(new-chat.png streamed-reply.png agent-library.png)

out=$(mktemp -d -t veltra-shots.XXXXXX)
trap 'rm -rf "$out"' EXIT
VELTRA_SCREENSHOTS="$out" tests/window/run.sh
# Only a scenario that passed replaces the pictures.
mkdir -p docs
for shot in "${shots[@]}"; do
	[ -s "$out/$shot" ] || { echo "the scenario left no $shot" >&2; exit 1; }
	cp "$out/$shot" "docs/$shot"
done
ls -l "${shots[@]/#/docs/}"
