#!/usr/bin/env bash
# Starts the instance program from the release build, passing on any arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/release/TeskStudio
if [ -x "$program" ]; then
    exec "$program" "$@"
fi
echo "The tree is built (build/release). The TeskStudio program itself is not part of the tree yet,"
echo "so there is nothing to start: so far the build holds the libraries it will be made from."
