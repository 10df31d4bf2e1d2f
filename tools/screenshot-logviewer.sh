#!/usr/bin/env bash
# Takes screenshots of the log analyser on the fixture day under Xvfb into
# build/screenshots/logviewer-*.png.
# Usage: tools/screenshot-logviewer.sh [build folder]   (default: build/dev; the program
# logviewer_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/live/logviewer_screenshots
out=$root/build/screenshots

if [ ! -x "$program" ]; then
    echo "screenshot-logviewer: $program is missing; build the target logviewer_screenshots" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/logviewer-*.png
# A real X server (not the offscreen platform), so the pictures are what a user sees.
# Leak checks belong to the test run, not to a picture.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$out"
count=$(find "$out" -name 'logviewer-*.png' -size +0 | wc -l)
if [ "$count" -ne 2 ]; then
    echo "screenshot-logviewer: $count of 2 pictures were written" >&2
    exit 1
fi
echo "screenshot-logviewer: 2 pictures in $out"
