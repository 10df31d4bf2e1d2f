#!/usr/bin/env bash
# Fails on sources that clang-format would change and on trailing whitespace.
# Usage: check-format.sh <source root>
set -u
root=${1:-.}
cd "$root" || exit 2
mapfile -t files < <(find foundation engine app manager tests bench -type f \
    \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
status=0
if [ ${#files[@]} -gt 0 ]; then
    if ! clang-format --dry-run --Werror "${files[@]}"; then
        echo "To fix: clang-format -i \$(git ls-files '*.cpp' '*.h')"
        status=1
    fi
fi
mapfile -t texts < <(find . -path ./build -prune -o -path ./.git -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.txt' -o -name '*.cmake' -o -name '*.md' \
       -o -name '*.sh' -o -name '*.py' -o -name '*.json' -o -name run \) -print | sort)
if [ ${#texts[@]} -gt 0 ] && grep -n -E '[[:space:]]+$' "${texts[@]}"; then
    echo "Trailing whitespace in the lines above."
    status=1
fi
[ $status -eq 0 ] && echo "format: ${#files[@]} sources clean"
exit $status
