#!/usr/bin/env bash
# Takes a screenshot of the keyboard command editor under Xvfb into build/screenshots/keyeditor.png.
# Usage: tools/screenshot-keyeditor.sh [build folder]   (default: build/dev; the test program
# tst_keycommandsdialog must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/foundation/ui/tst_keycommandsdialog
out=$root/build/screenshots/keyeditor.png

if [ ! -x "$program" ]; then
    echo "screenshot-keyeditor: $program is missing; build the target tst_keycommandsdialog" >&2
    exit 2
fi
mkdir -p "$(dirname "$out")"
rm -f "$out"
# A real X server this time (not the offscreen platform), so the picture is what a user sees.
# Leak checks belong to the test run, not to a picture.
TK_KEYEDITOR_SCREENSHOT=$out QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" screenshot
if [ ! -s "$out" ]; then
    echo "screenshot-keyeditor: no picture was written" >&2
    exit 1
fi
echo "screenshot-keyeditor: $out"
