#!/usr/bin/env bash
# Takes screenshots of the live panel, the dial pad and the quality display under Xvfb into
# build/screenshots/livepanel-*.png.
# Usage: tools/screenshot-livepanel.sh [build folder]   (default: build/dev; the program
# livepanel_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/live/livepanel_screenshots
out=$root/build/screenshots

if [ ! -x "$program" ]; then
    echo "screenshot-livepanel: $program is missing; build the target livepanel_screenshots" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/livepanel-*.png
# A real X server (not the offscreen platform), so the pictures are what a user sees.
# Leak checks belong to the test run, not to a picture.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$out"
count=$(find "$out" -name 'livepanel-*.png' -size +0 | wc -l)
if [ "$count" -ne 10 ]; then
    echo "screenshot-livepanel: $count of 10 pictures were written" >&2
    exit 1
fi
echo "screenshot-livepanel: 10 pictures in $out"
