#!/usr/bin/env bash
# Renders the manager as a new user meets it (fresh home folder) under Xvfb: its window, the
# about box and every page of the instances wizard, into build/screenshots/manager-*.png.
# Usage: tools/screenshot-manager.sh [build folder]   (default: build/dev; the test program
# tst_managerwindow must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-manager
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/manager/ui/tst_managerwindow tst_managerwindow "$@"
rm -f "$out"/manager-*.png
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
    XDG_RUNTIME_DIR=$home/run screenshot_run 1280x1024x24 --screenshot "$out"
screenshot_count manager 7
