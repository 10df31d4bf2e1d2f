#!/usr/bin/env bash
# Starts the program as a new user would (a fresh home folder) under Xvfb, takes a picture of
# its window into build/screenshots/mainwindow-start.png and ends it with Exit; fails unless
# the program ended with status 0.
# Usage: tools/screenshot-mainwindow.sh [build folder]   (default: build/dev; the test program
# tst_programstart must be built there: it runs the program's own entry point).
# Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-mainwindow
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/main/tst_programstart tst_programstart "$@"
rm -f "$out"/mainwindow-*.png
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
    XDG_RUNTIME_DIR=$home/run TK_CHILD_REPORT=$home/report.json \
    TK_CHILD_SHOT=$out/mainwindow-start.png screenshot_run 1280x1024x24 --child
grep -q '"title": "TESK STUDIO"' "$home/report.json"
screenshot_count mainwindow 1
