#!/bin/sh
# The list file end to end, side by side with python3-xlrd, in one run:
#  - reading: `reelkeeper-cli query LIST --title <no match>` (process start to table ready,
#    every cell read, nothing printed) against xlrd reading all row values of the same file
#    (timed inside Python, so its interpreter's start does not count), for a 20,000-movie list
#    written by the program itself and for the same list saved by LibreOffice;
#  - `dump` of the list: MB of text per second;
#  - peak memory of the reading (maximum resident set size, /usr/bin/time -v) against the size
#    of the file;
#  - the time from launching the program with the list to its first painted grid, under Xvfb
#    (reported, not checked).
# Prints the figures and ratios; exits 1 when a reading ratio falls short (8 on the
# LibreOffice list, 6 on our own).
#
#   bench/compare-list-file.sh [BUILD_DIR] [RUNS]   (default build-a-rel and 7 runs; configure it
#   with cmake -S . -B build-a-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo and build the targets
#   reelkeeper-cli and reelkeeper)
set -eu
build=${1:-build-a-rel}
runs=${2:-7}
cli="$build/src/reelkeeper-cli"
program="$build/src/reelkeeper"
[ -x "$cli" ] || { echo "compare-list-file.sh: $cli not built" >&2; exit 2; }
command -v soffice >/dev/null || { echo "compare-list-file.sh: LibreOffice (soffice) is missing" >&2; exit 2; }
/usr/bin/python3 -c 'import xlrd' || { echo "compare-list-file.sh: python3-xlrd is missing" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "compare-list-file.sh: /usr/bin/time (package time) is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A list shaped like a real one (15 actors, a 400-character storyline, two file items per
# movie; Czech and English words), from a fixed seed, as text for `reelkeeper-cli make`.
/usr/bin/python3 - > "$work/list.tsv" <<'EOF'
import random
random.seed(1234)
pool = ["the", "family", "Praha", "night", "příběh", "journey", "war", "žena", "secret", "a",
        "love", "město", "returns", "of", "detective", "summer", "čas", "brother"]
def words(n):
    s = ""
    while len(s) < n:
        s += (" " if s else "") + random.choice(pool)
    return s
print("\t".join(["Title", "Original title", "Genre", "Director", "Country", "Year", "Length",
                 "Rating", "My rating", "Seen", "Added", "Custom 1", "Custom 2", "Custom 3"]
                + [""] * 9))
genres = ["Drama", "Comedy, Drama", "Action, Crime, Thriller", "Animation, Family"]
countries = ["USA", "Czech Republic", "France, Italy", "UK"]
for i in range(1, 20001):
    title = words(12)
    year = str(1930 + random.randrange(90))
    minutes = str(80 + random.randrange(80))
    cast = "|".join("%s (%07d~%s)" % (words(12), random.randrange(9999999), words(10))
                    for _ in range(15))
    print("\t".join([title, words(14), genres[i % 4], words(12), countries[i % 4], year, minutes,
                     str(20 + random.randrange(80)), str(1 + i % 10) if i % 3 else "",
                     "201302" if i % 2 else "0", str(20100101 + i % 28),
                     "" if i % 5 else "shelf %d" % (i % 40), "", "", cast, minutes, minutes,
                     words(400)[:400],
                     "/media/disk1/Movies/%s (%s)/%s.1080p.mkv (%d)|/media/disk2/Extras/%s.avi (%d)|"
                     % (title, year, title, 4000000000 + i, title, 700000000 + i),
                     "%07d" % (i * 37), "" if i % 7 else "lent to Petr", "1", "0"]))
EOF
mkdir -p "$work/lo"
"$cli" make "$work/ours.xls" < "$work/list.tsv"
HOME="$work" soffice --headless "-env:UserInstallation=file://$work/profile" \
    --convert-to xls --outdir "$work/lo" "$work/ours.xls" >/dev/null 2>&1
[ -s "$work/lo/ours.xls" ] || { echo "compare-list-file.sh: LibreOffice made no list" >&2; exit 2; }

# The first painted grid, on an X server of our own (Xvfb, started once): the program reports
# the moment (REELKEEPER_REPORT_FIRST_PAINT) and quits; the launch moment is taken just before
# it starts. The median of three launches.
paint_ours=-
paint_lo=-
if [ -x "$program" ] && command -v Xvfb >/dev/null; then
    display=90
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
    waited=0
    while [ ! -e "/tmp/.X11-unix/X$display" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
    first_paint() {
        for run in 1 2 3; do
            home=$(mktemp -d -p "$work")
            start=$(date +%s%3N)
            at=$(DISPLAY=":$display" REELKEEPER_HOME="$home" REELKEEPER_REPORT_FIRST_PAINT=quit \
                 timeout 60 "$program" "$1" 2>&1 | sed -n 's/^first painted grid at \([0-9]*\)$/\1/p')
            [ -n "$at" ] && echo $((at - start))
        done | sort -n | sed -n 2p
    }
    paint_ours=$(first_paint "$work/ours.xls")
    paint_lo=$(first_paint "$work/lo/ours.xls")
    kill "$xvfb" 2>/dev/null || true
fi

/usr/bin/python3 - "$cli" "$work" "$runs" "${paint_ours:--}" "${paint_lo:--}" <<'EOF'
import os, re, statistics, subprocess, sys, time
cli, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
paint = {"ours": sys.argv[4], "lo": sys.argv[5]}
files = {"ours": os.path.join(work, "ours.xls"), "lo": os.path.join(work, "lo", "ours.xls")}
XLRD = r'''
import sys, time, xlrd
start = time.perf_counter()
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
cells = 0
for r in range(sheet.nrows):
    cells += len(sheet.row_values(r))
print(time.perf_counter() - start, cells)
'''

def ours(path):
    start = time.perf_counter()
    subprocess.run([cli, "query", path, "--title", "no such movie zzzz"], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def xlrd(path):
    out = subprocess.run(["/usr/bin/python3", "-c", XLRD, path], check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[0])

def dump(path):
    start = time.perf_counter()
    subprocess.run([cli, "dump", path], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def peak_kb(path):
    err = subprocess.run(["/usr/bin/time", "-v", cli, "query", path, "--title", "zzzz"],
                         check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True).stderr
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))

failed = False
read_ms = {}
best = {}
print("%-28s %10s %10s %10s %8s %8s" % ("list (20,000 movies)", "MB", "ours ms", "xlrd ms",
                                         "ratio", "target"))
for name, label, target in (("lo", "saved by LibreOffice", 8), ("ours", "written by the program", 6)):
    path = files[name]
    ours(path)  # the file in the page cache, as it is for xlrd after its first run
    a, b = [], []
    for _ in range(runs):  # interleaved, so that a busy moment hits both
        a.append(ours(path))
        b.append(xlrd(path))
    mine, theirs = statistics.median(a) * 1000, statistics.median(b) * 1000
    read_ms[name] = mine
    ratio = theirs / mine
    failed |= ratio < target
    print("%-28s %10.1f %10.1f %10.1f %7.1fx %7dx" % (label, os.path.getsize(path) / 1e6, mine,
                                                     theirs, ratio, target))
    best[name] = (min(a) * 1000, min(b) * 1000)
print("(medians of %d runs, interleaved; ours: the whole process, start to exit; xlrd: timed "
      "inside Python. Best runs: %s)" % (runs, ", ".join(
          "%s %.1f / %.1f ms = %.1fx" % (n, o, x, x / o) for n, (o, x) in best.items())))

for name, label in (("lo", "saved by LibreOffice"), ("ours", "written by the program")):
    size = len(subprocess.run([cli, "dump", files[name]], check=True, stdout=subprocess.PIPE).stdout)
    ms = statistics.median(dump(files[name]) for _ in range(runs)) * 1000
    writing = ms - read_ms[name]
    print("dump, %-22s %5.1f MB of text in %6.1f ms: %5.0f MB/s; the writing alone (dump less "
          "the reading) %5.0f MB/s (target: 200)" % (label, size / 1e6, ms, size / 1e3 / ms,
                                                     size / 1e3 / writing if writing > 0 else 0))

for name, label in (("lo", "saved by LibreOffice"), ("ours", "written by the program")):
    kb = min(peak_kb(files[name]) for _ in range(3))
    size = os.path.getsize(files[name])
    print("peak memory reading the list %-22s %7.1f MB = %.2f x the file (target: under 3)"
          % (label, kb * 1024 / 1e6, kb * 1024 / size))
    failed |= kb * 1024 >= 3 * size

for name, label in (("lo", "saved by LibreOffice"), ("ours", "written by the program")):
    ms = paint[name]
    if ms == "-":
        print("first painted grid, %-22s: not measured (program or Xvfb missing)" % label)
    else:
        print("first painted grid, %-22s: %5d ms from launch (median of 3)" % (label, int(ms)))
sys.exit(1 if failed else 0)
EOF
