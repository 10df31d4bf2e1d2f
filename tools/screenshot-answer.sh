#!/usr/bin/env bash
# Takes screenshots of the answering machine under Xvfb into build/screenshots/answer-*.png.
# Usage: tools/screenshot-answer.sh [build folder]   (default: build/dev; the program
# answer_screenshots must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-answer
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/player/answer_screenshots answer_screenshots "$@"
rm -f "$out"/answer-*.png
screenshot_run 1280x1024x24 "$out"
screenshot_count answer 4
