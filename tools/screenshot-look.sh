#!/usr/bin/env bash
# Takes screenshots of the main window and the settings dialog in the light, dark and system
# looks (and the dark look in German, with the connection wizard) under Xvfb, into
# build/screenshots/look-*.png.
# Usage: tools/screenshot-look.sh [build folder]   (default: build/dev; the program
# look_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-look
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/main/look_screenshots look_screenshots "$@"
rm -f "$out"/look-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count look 11
