#!/usr/bin/env bash
# Renders the level meter with sample levels under Xvfb into build/screenshots/levelmeter.png.
# Usage: tools/screenshot-levelmeter.sh [build folder]   (default: build/dev; the program
# tst_levelmeterwidget must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-levelmeter
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/controller/tst_levelmeterwidget tst_levelmeterwidget "$@"
picture=$out/levelmeter.png
rm -f "$picture"
screenshot_run 640x480x24 --screenshot "$picture"
screenshot_written "$picture"
