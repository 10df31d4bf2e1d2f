#!/usr/bin/env bash
# Renders the redial window one second into a count-down under Xvfb into
# build/screenshots/redial.png.
# Usage: tools/screenshot-redial.sh [build folder]   (default: build/dev; the program
# tst_redialdialog must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/controller/tst_redialdialog
out=$root/build/screenshots
picture=$out/redial.png

if [ ! -x "$program" ]; then
    echo "screenshot-redial: $program is missing; build the target tst_redialdialog" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$picture"
# A real X server (not the offscreen platform), so the picture is what a user sees.
# Leak checks belong to the test run, not to a picture.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 640x480x24" "$program" --screenshot "$picture"
if [ ! -s "$picture" ]; then
    echo "screenshot-redial: no picture was written" >&2
    exit 1
fi
echo "screenshot-redial: $picture"
