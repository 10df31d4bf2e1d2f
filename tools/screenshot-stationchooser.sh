#!/usr/bin/env bash
# Renders the station chooser (book tabs, icons, a list sorted by name) and the
# add-phonebook-from-URL dialog under Xvfb into build/screenshots/stationchooser.png and
# build/screenshots/chooseurl.png.
# Usage: tools/screenshot-stationchooser.sh [build folder]   (default: build/dev; the programs
# tst_choosestation and tst_chooseurl must be built there). Needs xvfb-run (Debian packages
# xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
out=$root/build/screenshots
mkdir -p "$out"

for name in choosestation:stationchooser chooseurl:chooseurl; do
    program=$build/tests/app/stations/tst_${name%%:*}
    picture=$out/${name##*:}.png
    if [ ! -x "$program" ]; then
        echo "screenshot-stationchooser: $program is missing; build the target tst_${name%%:*}" >&2
        exit 2
    fi
    rm -f "$picture"
    # A real X server (not the offscreen platform), so the picture is what a user sees.
    # Leak checks belong to the test run, not to a picture.
    QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
        xvfb-run -a -s "-screen 0 800x600x24" "$program" --screenshot "$picture"
    if [ ! -s "$picture" ]; then
        echo "screenshot-stationchooser: no picture was written for $picture" >&2
        exit 1
    fi
    echo "screenshot-stationchooser: $picture"
done
