#!/usr/bin/env bash
# Takes screenshots of the sound-file player under Xvfb into
# build/screenshots/player-*.png.
# Usage: tools/screenshot-player.sh [build folder]   (default: build/dev; the program
# player_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
program=$build/tests/app/player/player_screenshots
out=$root/build/screenshots

if [ ! -x "$program" ]; then
    echo "screenshot-player: $program is missing; build the target player_screenshots" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/player-*.png
# A real X server (not the offscreen platform), so the pictures are what a user sees.
# Leak checks belong to the test run, not to a picture.
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$out"
count=$(find "$out" -name 'player-*.png' -size +0 | wc -l)
if [ "$count" -ne 5 ]; then
    echo "screenshot-player: $count of 5 pictures were written" >&2
    exit 1
fi
echo "screenshot-player: 5 pictures in $out"
