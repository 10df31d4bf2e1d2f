#!/usr/bin/env bash
# Renders every page of the manager's OSC wizard (five pages) and filter wizard (three pages)
# under Xvfb into build/screenshots/oscwizard-page<N>.png and filterwizard-page<N>.png.
# Usage: tools/screenshot-managerwizards.sh [build folder]   (default: build/dev; the test
# programs tst_oscwizard and tst_filterwizard must be built there). Needs xvfb-run (Debian
# packages xvfb and xauth).
set -euo pipefail
name=screenshot-managerwizards
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/manager/ui/wizards/tst_filterwizard tst_filterwizard "$@"
filter=$program
screenshot_program tests/manager/ui/wizards/tst_oscwizard tst_oscwizard "$@"
rm -f "$out"/oscwizard-page*.png "$out"/filterwizard-page*.png
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
export HOME=$home XDG_RUNTIME_DIR=$home/run TK_SCREENSHOT_DIR=$out
screenshot_run 1280x1024x24 everyPageRenders
program=$filter
screenshot_run 1280x1024x24 everyPageRenders
screenshot_count oscwizard 5
screenshot_count filterwizard 3
