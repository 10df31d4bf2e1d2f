#!/usr/bin/env bash
# Takes screenshots of the audio editor as a new user first uses it (open a folder, pick a
# recording, drag a selection, zoom in, leave) under Xvfb into build/screenshots/editor-*.png.
# Usage: tools/screenshot-editor.sh [build folder]   (default: build/dev; the program
# editor_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-editor
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/editor/editor_screenshots editor_screenshots "$@"
rm -f "$out"/editor-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count editor 3
