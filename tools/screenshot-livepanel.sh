#!/usr/bin/env bash
# Takes screenshots of the live panel, the dial pad and the quality display under Xvfb into
# build/screenshots/livepanel-*.png.
# Usage: tools/screenshot-livepanel.sh [build folder]   (default: build/dev; the program
# livepanel_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-livepanel
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/live/livepanel_screenshots livepanel_screenshots "$@"
rm -f "$out"/livepanel-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count livepanel 10
