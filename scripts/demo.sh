#!/bin/sh
# The whole road of adding movies, without internet: the local movie site of the tests with its
# sample movies, a folder of small sample videos named like them, and the program pointed at that
# site with a data folder of its own. Everything lives in one fresh folder under /tmp; the site
# stops when the program exits.
#
#   scripts/demo.sh [BUILD_FOLDER]     (make demo runs it after building)
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
PROGRAM=$BUILD/src/reelkeeper

if [ ! -x "$PROGRAM" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD" -j"$(nproc)" --target reelkeeper
fi
command -v ffmpeg >/dev/null || { echo "demo: ffmpeg is missing (make deps installs it)" >&2; exit 1; }

DEMO=$(mktemp -d /tmp/reelkeeper-demo.XXXXXX)
VIDEOS=$DEMO/videos
mkdir -p "$VIDEOS" "$DEMO/home"

# A few seconds of test picture and tone per file, named like the site's sample movies: one
# movie in two parts, one that the site knows under a slightly different name, and one that it
# does not know at all.
video() {
    ffmpeg -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$2" \
        -f lavfi -i "sine=frequency=440:duration=$2" \
        -c:v mpeg4 -q:v 8 -c:a aac -shortest "$VIDEOS/$1"
}
video "Metropolis.mkv" 4
video "Nosferatu.mp4" 3
video "The General CD1.avi" 3
video "The General CD2.avi" 2
video "Sherlock Jr..mkv" 3
video "Cabinet of Dr. Caligari.mkv" 3
video "Home video 2012.mp4" 2

# The site on a free port of this machine; its first line tells the address.
SITE_LOG=$DEMO/site.txt
/usr/bin/python3 "$ROOT/tests/fixtures/site/server.py" --port 0 >"$SITE_LOG" 2>/dev/null &
SITE=$!
trap 'kill "$SITE" 2>/dev/null || true' EXIT INT TERM
tries=0
until grep -q '^READY ' "$SITE_LOG" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$SITE" 2>/dev/null; then
        echo "demo: the local movie site did not start" >&2
        exit 1
    fi
    sleep 0.1
done
URL=$(sed -n 's/^READY //p' "$SITE_LOG")

cat <<INFO
Reelkeeper demo
  movie site:   $URL (local, sample movies only)
  data folder:  $DEMO/home
  sample files: $VIDEOS

Press "Add", choose or type the sample files' folder above and press "Search" (or drop the
files on the main window), check the found movies, then "Close and add".
INFO

export REELKEEPER_HOME="$DEMO/home"
export REELKEEPER_IMDB_URL="$URL"
export REELKEEPER_IMDB_LOGIN_URL="$URL"
"$PROGRAM"
