#!/usr/bin/env bash
# Takes screenshots of the audio I/O dialog under Xvfb into build/screenshots/audioio-*.png.
# Usage: tools/screenshot-audioio.sh [build folder]   (default: build/dev; the program
# audioio_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-audioio
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/audioio/audioio_screenshots audioio_screenshots "$@"
rm -f "$out"/audioio-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count audioio 4
