#!/usr/bin/env bash
# Takes one screenshot per page of the settings dialog under Xvfb into build/screenshots/.
# Usage: tools/screenshot-settingsdialog.sh [build folder]   (default: build/dev; the test program
# tst_settingsdialog must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-settingsdialog
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/settings/tst_settingsdialog tst_settingsdialog "$@"
rm -f "$out"/settingsdialog-*.png
TK_SETTINGS_SCREENSHOTS=$out screenshot_run 1280x1024x24 screenshots
screenshot_count settingsdialog 7
