#!/usr/bin/env bash
# Every C++ source of the project is clang-formatted with the project's style.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v clang-format >/dev/null 2>&1; then
    # A package build has only what building needs; scripts/test installs it.
    echo "format.sh: skipped: clang-format is not installed"
    exit 0
fi
cd "$top"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if [ -d .git ] && command -v git >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests tools bench -name '*.cpp' -o -name '*.h')
fi
if [ "${#files[@]}" -eq 0 ]; then
    echo "format.sh: no C++ sources found"
    exit 1
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
    grep -E '^[^ ]+:[0-9]+:[0-9]+: ' "$report" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    exit 1
fi
echo "${#files[@]} files formatted"
