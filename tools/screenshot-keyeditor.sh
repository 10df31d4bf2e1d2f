#!/usr/bin/env bash
# Takes a screenshot of the keyboard command editor under Xvfb into build/screenshots/keyeditor.png.
# Usage: tools/screenshot-keyeditor.sh [build folder]   (default: build/dev; the test program
# tst_keycommandsdialog must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-keyeditor
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/foundation/ui/tst_keycommandsdialog tst_keycommandsdialog "$@"
picture=$out/keyeditor.png
rm -f "$picture"
TK_KEYEDITOR_SCREENSHOT=$picture screenshot_run 1280x1024x24 screenshot
screenshot_written "$picture"
