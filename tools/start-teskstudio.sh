#!/usr/bin/env bash
# Starts the instance program from the release build, passing on any arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/release/TeskStudio "$@"
