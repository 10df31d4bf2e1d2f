#!/usr/bin/env bash
# Starts the instance manager from the release build (or the build folder named by TK_BUILD_DIR),
# passing on any arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
exec "${TK_BUILD_DIR:-build/release}/teskstudiomanager" "$@"
