#!/usr/bin/env bash
# Takes a screenshot of the connection statistics window during a call, with graphs in the
# alarm colour, under Xvfb into build/screenshots/info-window.png.
# Usage: tools/screenshot-info.sh [build folder]   (default: build/dev; the program
# info_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-info
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/live/info_screenshots info_screenshots "$@"
rm -f "$out"/info-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count info 1
