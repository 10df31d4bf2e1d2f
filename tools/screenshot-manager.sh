#!/usr/bin/env bash
# Renders the manager as a new user meets it (fresh home folder) under Xvfb: every page of the
# instances wizard as the user fills it in, the window with the row of the real TeskStudio
# instance the wizard added, and the about box, into build/screenshots/manager-*.png.
# Usage: tools/screenshot-manager.sh [build folder]   (default: build/dev; the test program
# tst_managerwalk and the program TeskStudio must be built there). Needs xvfb-run (Debian
# packages xvfb and xauth).
set -euo pipefail
name=screenshot-manager
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/manager/ui/tst_managerwalk tst_managerwalk "$@"
rm -f "$out"/manager-*.png
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/tmp" && chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
    XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run TMPDIR=$home/tmp \
    screenshot_run 1280x1024x24 --screenshot "$out"
screenshot_count manager 7
