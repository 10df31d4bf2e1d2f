#!/usr/bin/env bash
# Takes one screenshot per page of the settings dialog under Xvfb into build/screenshots/.
# Usage: tools/screenshot-settingsdialog.sh [build folder]   (default: build/dev; the test program
# tst_settingsdialog must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/settings/tst_settingsdialog
out=$root/build/screenshots

if [ ! -x "$program" ]; then
    echo "screenshot-settingsdialog: $program is missing; build the target tst_settingsdialog" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/settingsdialog-*.png
# A real X server (not the offscreen platform), so the pictures are what a user sees.
# Leak checks belong to the test run, not to a picture.
TK_SETTINGS_SCREENSHOTS=$out QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" screenshots
count=$(find "$out" -name 'settingsdialog-*.png' -size +0 | wc -l)
if [ "$count" -ne 7 ]; then
    echo "screenshot-settingsdialog: $count of 7 pictures were written" >&2
    exit 1
fi
echo "screenshot-settingsdialog: 7 pictures in $out"
