#!/usr/bin/env bash
# The Debian package of this build: CPack writes it into a folder of its own
# (installed under /usr, as scripts/package makes it), and
# scripts/check-package checks it with lintian, desktop-file-validate,
# appstreamcli and groff, and runs the unpacked magazine. scripts/package
# does the same for a Release build with Debian's hardening flags.
# Usage: package.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

build=$(cd "$(dirname "$1")" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" \
    -D CPACK_PACKAGING_INSTALL_PREFIX=/usr >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
deb=$(find "$work" -maxdepth 1 -name 'vorlane_*.deb' | head -n 1)
if [ -z "$deb" ]; then
    echo "FAIL: cpack wrote no package" >&2
    exit 1
fi
dpkg-deb -c "$deb" | grep -q ' ./usr/bin/vorlane$' || { echo "FAIL: no usr/bin/vorlane" >&2; exit 1; }
"$top/scripts/check-package" "$deb"
