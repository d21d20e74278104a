#!/usr/bin/env bash
# Builds and runs the host's benchmarks and prints their figures (they are not pass/fail tests):
#   - asset lookup time per key and Brotli decompression throughput over the whole table;
#   - process start to the page's load event and PSS of the host and of its web process,
#     side by side with a minimal WebKitGTK window serving the same files from a plain folder;
#   - size of the stripped executable.
# Environment: BUILD_DIR (default build), RUNS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-5}

[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
nice -n 10 cmake --build "$BUILD_DIR" --target veltra assets_bench minimal_window
web_dist=$(sed -n 's/^WEB_DIST:PATH=//p' "$BUILD_DIR/CMakeCache.txt")
probe=host/bench/probes/load-time.js

echo "== Asset table (median of 9 repetitions)"
"$BUILD_DIR/host/bench/assets_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
	--benchmark_display_aggregates_only=true 2>/dev/null | grep -E '^(Benchmark|-|\w+_median)'

echo
echo "== Stripped executable"
strip -o "$BUILD_DIR/veltra.stripped" "$BUILD_DIR/veltra"
size=$(stat -c %s "$BUILD_DIR/veltra.stripped")
rm -f "$BUILD_DIR/veltra.stripped"
awk -v s="$size" 'BEGIN { printf "veltra stripped: %d bytes (%.2f MB)\n", s, s / 1e6 }'

echo
echo "== Start to load event and memory, $RUNS runs each after one warm-up (Xvfb)"
work=$(mktemp -d -t veltra-bench.XXXXXX)
xvfb_pid=""
cleanup() {
	[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" NO_AT_BRIDGE=1
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"

pss() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
descendants() {
	ps -eo pid=,ppid=,comm= | awk -v root="$1" -v name="$2" '
		{ parent[$1] = $2; comm[$1] = $3 }
		END { for (p in parent) { q = p; while (q in parent && q != root && q > 1) q = parent[q]; if (q == root && comm[p] == name) print p } }'
}

# measure <label> <command...>: one run; appends "start_ms host_pss_kB web_pss_kB" to $work/<label>.
measure() {
	local label=$1
	shift
	local spawned
	spawned=$(date +%s%3N)
	"$@" >"$work/out" 2>/dev/null &
	local pid=$!
	for _ in $(seq 600); do grep -q '^probe: ' "$work/out" && break; sleep 0.05; done
	local loaded
	loaded=$(sed -n 's/^probe: //p' "$work/out")
	sleep 1 # let memory settle after the load
	local web
	web=$(descendants "$pid" WebKitWebProces | head -n1)
	local children
	children=$(descendants "$pid" WebKitWebProces; descendants "$pid" WebKitNetworkP)
	echo "$(awk -v a="$loaded" -v b="$spawned" 'BEGIN { printf "%d", a - b }') $(pss "$pid") $(pss "${web:-0}")" >>"$work/$label"
	kill -TERM "$pid"
	wait "$pid" 2>/dev/null || true
	for _ in $(seq 100); do # WebKit's processes outlive their parent for a moment
		local alive=""
		for p in $children; do kill -0 "$p" 2>/dev/null && alive=1; done
		[ -z "$alive" ] && break
		sleep 0.1
	done
}

host=("$BUILD_DIR/veltra" --probe "$probe")
minimal=("$BUILD_DIR/host/bench/minimal_window" "$web_dist" "$probe")
measure warmup "${host[@]}"
measure warmup "${minimal[@]}"
for _ in $(seq "$RUNS"); do
	measure host "${host[@]}"
	measure minimal "${minimal[@]}"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
printf '%-28s %12s %12s %8s\n' "median of $RUNS" "veltra" "minimal" "ratio"
row() {
	local h m
	h=$(col host "$2")
	m=$(col minimal "$2")
	printf '%-28s %12s %12s %8s\n' "$1" "$h" "$m" "$(awk -v h="$h" -v m="$m" 'BEGIN { printf "%.3f", m ? h / m : 0 }')"
}
row "start to load event (ms)" 1
row "host process PSS (kB)" 2
row "web process PSS (kB)" 3
