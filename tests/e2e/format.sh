#!/usr/bin/env bash
# Every C++ source of the project is clang-formatted with the project's style.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v clang-format >/dev/null 2>&1; then
    echo "format.sh: clang-format is not installed"
    exit 1
fi
cd "$top"
if [ -d .git ] && command -v git >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests tools bench -name '*.cpp' -o -name '*.h')
fi
if [ "${#files[@]}" -eq 0 ]; then
    echo "format.sh: no C++ sources found"
    exit 1
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/vorlane-format.$$; then
    grep -E '^[^ ]+:[0-9]+:[0-9]+: ' /tmp/vorlane-format.$$ | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    rm -f /tmp/vorlane-format.$$
    exit 1
fi
rm -f /tmp/vorlane-format.$$
echo "${#files[@]} files formatted"
