#!/usr/bin/env bash
# Takes screenshots of the naming dialog (pattern and password mode) and of the import dialog
# for dropped files under Xvfb into build/screenshots/naming-*.png.
# Usage: tools/screenshot-naming.sh [build folder]   (default: build/dev; the program
# naming_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-naming
# shellcheck source=tools/screenshot-common.sh
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/editor/naming_screenshots naming_screenshots "$@"
rm -f "$out"/naming-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count naming 4
