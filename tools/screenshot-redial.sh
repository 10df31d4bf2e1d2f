#!/usr/bin/env bash
# Renders the redial window one second into a count-down under Xvfb into
# build/screenshots/redial.png.
# Usage: tools/screenshot-redial.sh [build folder]   (default: build/dev; the program
# tst_redialdialog must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-redial
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/controller/tst_redialdialog tst_redialdialog "$@"
picture=$out/redial.png
rm -f "$picture"
screenshot_run 640x480x24 --screenshot "$picture"
screenshot_written "$picture"
