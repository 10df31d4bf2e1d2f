#!/usr/bin/env bash
# Renders the connection wizard's introduction, its client destination page and its server
# summary under Xvfb into build/screenshots/wizard-{intro,client,server}.png.
# Usage: tools/screenshot-wizard.sh [build folder]   (default: build/dev; the program
# tst_connectionwizard must be built there). Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-wizard
. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/stations/tst_connectionwizard tst_connectionwizard "$@"
names=(intro client server)
for n in "${names[@]}"; do rm -f "$out/wizard-$n.png"; done
screenshot_run 1024x768x24 --screenshot "$out"
for n in "${names[@]}"; do screenshot_written "$out/wizard-$n.png"; done
