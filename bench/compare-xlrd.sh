#!/bin/sh
# Times writing and reading a 20,000-movie list with our code and reading the same file with
# python3-xlrd, then prints how many times faster our reader is.
#   bench/compare-xlrd.sh [BUILD_DIR]     (default build-a-rel; configure it with
#   cmake -S . -B build-a-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-a-rel --target reelkeeper_bench)
set -eu
build=${1:-build-a-rel}
bench="$build/bench/reelkeeper_bench"
[ -x "$bench" ] || { echo "compare-xlrd.sh: $bench not built" >&2; exit 2; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='BM_(WriteList|ReadList)' --benchmark_out="$json" \
    --benchmark_out_format=json
/usr/bin/python3 - "$json" <<'EOF'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ms = lambda name: runs[name]["real_time"]  # all three report milliseconds
print("\nwrite (ours): %8.1f ms" % ms("BM_WriteList"))
print("read  (ours): %8.1f ms" % ms("BM_ReadList"))
print("read  (xlrd): %8.1f ms" % ms("BM_ReadListXlrd"))
ratio = ms("BM_ReadListXlrd") / ms("BM_ReadList")
print("our reader is %.1f times as fast as xlrd (target: at least 6 on our own list)" % ratio)
sys.exit(0 if ratio >= 6 else 1)
EOF
