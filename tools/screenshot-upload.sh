#!/usr/bin/env bash
# Takes screenshots of the upload dialog under Xvfb, one of them during an upload to a throttled
# vsftpd on loopback, into build/screenshots/upload-*.png.
# Usage: tools/screenshot-upload.sh [build folder]   (default: build/dev; the program
# upload_screenshots must be built there). Needs root (a test user for vsftpd), vsftpd and
# xvfb-run (Debian packages vsftpd, xvfb and xauth).
set -euo pipefail
name=screenshot-upload
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/editor/upload/upload_screenshots upload_screenshots "$@"
rm -f "$out"/upload-*.png
screenshot_run 1024x768x24 "$out"
screenshot_count upload 6
