#!/usr/bin/env bash
# Takes screenshots of the main window with each hosted dialog open under Xvfb, into
# build/screenshots/main-*.png.
# Usage: tools/screenshot-dialogs.sh [build folder]   (default: build/dev; the program
# mainwindow_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-dialogs
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/main/mainwindow_screenshots mainwindow_screenshots "$@"
rm -f "$out"/main-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count main 15
