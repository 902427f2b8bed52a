#!/bin/sh
# Times the add window's folder walk over a generated tree of 100,000 files against a list of
# 10,000 movies, and `find TREE -type f -printf '%s %p\n'` on the same tree, in one run; then
# prints how the two compare.
#   bench/compare-find.sh [BUILD_DIR]     (default build-d-rel; configure it with
#   cmake -S . -B build-d-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-d-rel --target reelkeeper_bench)
set -eu
build=${1:-build-d-rel}
bench="$build/bench/reelkeeper_bench"
[ -x "$bench" ] || { echo "compare-find.sh: $bench not built" >&2; exit 2; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='BM_(DiscoveryWalk|FindPrintf|ListingQDirIterator)' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json
/usr/bin/python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"].split("/")[0]: b["real_time"]
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
walk, find = runs["BM_DiscoveryWalk"], runs["BM_FindPrintf"]
print("\nwalk (ours, median):      %8.1f ms" % walk)
print("find -printf (median):    %8.1f ms" % find)
print("QDirIterator listing:     %8.1f ms" % runs["BM_ListingQDirIterator"])
ratio = walk / find
print("walk / find = %.2f (target: at most 2)" % ratio)
sys.exit(0 if ratio <= 2 else 1)
PY
