#!/usr/bin/env bash
# Starts the instance manager from the release build, passing on any arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/release/teskstudiomanager "$@"
