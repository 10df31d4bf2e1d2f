#!/usr/bin/env bash
# Takes screenshots of the log analyser on the fixture day under Xvfb into
# build/screenshots/logviewer-*.png.
# Usage: tools/screenshot-logviewer.sh [build folder]   (default: build/dev; the program
# logviewer_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-logviewer
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/live/logviewer_screenshots logviewer_screenshots "$@"
rm -f "$out"/logviewer-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count logviewer 2
