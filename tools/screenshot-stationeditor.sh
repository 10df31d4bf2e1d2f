#!/usr/bin/env bash
# Renders the station editor with an RTP, a SIP, an Icecast and a rooms station under Xvfb into
# build/screenshots/stationeditor-{rtp,sip,icecast,rooms}.png.
# Usage: tools/screenshot-stationeditor.sh [build folder]   (default: build/dev; the program
# tst_addstation must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/stations/tst_addstation
out=$root/build/screenshots
names=(rtp sip icecast rooms)

if [ ! -x "$program" ]; then
    echo "screenshot-stationeditor: $program is missing; build the target tst_addstation" >&2
    exit 2
fi
mkdir -p "$out"
for n in "${names[@]}"; do rm -f "$out/stationeditor-$n.png"; done
# A real X server (not the offscreen platform), so the pictures are what a user sees.
# Leak checks belong to the test run, not to a picture.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 800x800x24" "$program" --screenshot "$out"
for n in "${names[@]}"; do
    if [ ! -s "$out/stationeditor-$n.png" ]; then
        echo "screenshot-stationeditor: stationeditor-$n.png was not written" >&2
        exit 1
    fi
    echo "screenshot-stationeditor: $out/stationeditor-$n.png"
done
