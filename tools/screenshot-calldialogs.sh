#!/usr/bin/env bash
# Takes screenshots of the incoming-call and call-confirmation dialogs, the text message dialog
# and the panel of a dial-pad station under Xvfb into build/screenshots/calldialogs-*.png.
# Usage: tools/screenshot-calldialogs.sh [build folder]   (default: build/dev; the program
# calldialogs_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-calldialogs
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/live/calldialogs_screenshots calldialogs_screenshots "$@"
rm -f "$out"/calldialogs-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count calldialogs 4
