#!/bin/sh
# Times the relocation search (2,000 file items in a generated tree of 100,000 files) against
# `find TREE` on the same tree, in one run; then prints how the two compare.
#   bench/compare-relocation.sh [BUILD_DIR]     (default build-bench, a Release build)
set -eu
build=${1:-build-bench}
bench="$build/bench/reelkeeper_bench"
[ -x "$bench" ] || { echo "compare-relocation.sh: $bench not built" >&2; exit 2; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='BM_(RelocationSearch|FindTree)' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json
/usr/bin/python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
search, find = runs["BM_RelocationSearch"], runs["BM_FindTree"]
print("\nrelocation search (median): %8.1f ms  (%d of %d items found, %d of %d folders walked)"
      % (search["real_time"], search["found"], search["items"], search["folders_walked"], search["tree_folders"]))
print("find TREE (median):         %8.1f ms" % find["real_time"])
ratio = search["real_time"] / find["real_time"]
print("search / find = %.2f (target: at most 3)" % ratio)
sys.exit(0 if ratio <= 3 and search["folders_walked"] == search["tree_folders"] else 1)
PY
