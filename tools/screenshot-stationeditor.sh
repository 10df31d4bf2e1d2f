#!/usr/bin/env bash
# Renders the station editor with an RTP, a SIP, an Icecast and a rooms station under Xvfb into
# build/screenshots/stationeditor-{rtp,sip,icecast,rooms}.png.
# Usage: tools/screenshot-stationeditor.sh [build folder]   (default: build/dev; the program
# tst_addstation must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-stationeditor
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/stations/tst_addstation tst_addstation "$@"
names=(rtp sip icecast rooms)
for n in "${names[@]}"; do rm -f "$out/stationeditor-$n.png"; done
screenshot_run 800x800x24 --screenshot "$out"
for n in "${names[@]}"; do
    if [ ! -s "$out/stationeditor-$n.png" ]; then
        echo "$name: stationeditor-$n.png was not written" >&2
        exit 1
    fi
    echo "$name: $out/stationeditor-$n.png"
done
