#!/usr/bin/env bash
# Takes screenshots of the audio I/O dialog under Xvfb into build/screenshots/audioio-*.png.
# Usage: tools/screenshot-audioio.sh [build folder]   (default: build/dev; the program
# audioio_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/audioio/audioio_screenshots
out=$root/build/screenshots

if [ ! -x "$program" ]; then
    echo "screenshot-audioio: $program is missing; build the target audioio_screenshots" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/audioio-*.png
# A real X server (not the offscreen platform), so the pictures are what a user sees.
# Leak checks belong to the test run, not to a picture.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$out"
count=$(find "$out" -name 'audioio-*.png' -size +0 | wc -l)
if [ "$count" -ne 4 ]; then
    echo "screenshot-audioio: $count of 4 pictures were written" >&2
    exit 1
fi
echo "screenshot-audioio: 4 pictures in $out"
