#!/usr/bin/env bash
# The installed magazine: `cmake --install` of this build into a prefix of
# its own holds every file a reader and a desktop need, and the installed
# vorlane, started without --dir under a home of its own, finds its issue
# from its own folder, makes the reader's folder on the first run and keeps
# the settings there, writing nothing to the directory it was started in.
# A starting directory that holds an issue is used as it is.
# Usage: install.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

build=$(cd "$(dirname "$1")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset XDG_DATA_HOME

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix="$work/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# --- what is installed --------------------------------------------------------
for file in bin/vorlane bin/vorlane-issue share/vorlane/vorlane.001 share/vorlane/vorlane.002 \
    share/man/man1/vorlane.1 share/man/man1/vorlane-issue.1 \
    share/doc/vorlane/README.md share/doc/vorlane/LICENSE share/doc/vorlane/copyright; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
ls "$prefix"/share/applications/*.desktop >/dev/null 2>&1 || fail "no desktop entry installed"
ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no AppStream data installed"
cmp -s "$build/issue/vorlane.001" "$prefix/share/vorlane/vorlane.001" ||
    fail "the installed vorlane.001 is not the built one"
# The icons: PNG pictures of the size their folder names.
icons=0
for icon in "$prefix"/share/icons/hicolor/*/apps/vorlane.png; do
    [ -f "$icon" ] || continue
    icons=$((icons + 1))
    size=$(basename "$(dirname "$(dirname "$icon")")")
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
    got="$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))x$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))"
    [ "$got" = "$size" ] || fail "the icon in $size is $got"
done
[ "$icons" -ge 4 ] || fail "$icons icon sizes installed"
# The installed README is the reader's, and every link in it leads to a file
# of the package.
readme="$prefix/share/doc/vorlane/README.md"
grep -q 'scripts/\|bench/' "$readme" && fail "the installed README speaks of the checkout"
while read -r link; do
    [ -e "$prefix/share/doc/vorlane/$link" ] || fail "the installed README links to $link, not installed"
done < <(grep -oE '\]\([^)#]+\)' "$readme" | sed -E 's/^\]\((.*)\)$/\1/')
# The manual pages format without a warning.
if command -v groff >/dev/null; then
    for page in "$prefix"/share/man/man1/vorlane.1 "$prefix"/share/man/man1/vorlane-issue.1; do
        warnings=$(groff -man -ww -Tutf8 -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi

# --- the first run, from a directory without an issue --------------------------
vorlane="$prefix/bin/vorlane"
home="$work/home"
user="$home/.local/share/vorlane/issue01"
mkdir -p "$home" "$work/start"
# Past the setup screen (its choices are written then) and the intro, and out.
printf 'wait 5000\nkey Esc\nwait 30000\nkey Esc\nwait 3000\nkey Esc\n' >"$work/leave.txt"

(cd "$work/start" && HOME="$home" "$vorlane" --help >"$work/help.txt" 2>&1)
grep -q "$user" "$work/help.txt" || fail "--help does not name the reader's folder $user"
[ -e "$user" ] && fail "--help made the reader's folder"

(cd "$work/start" && HOME="$home" "$vorlane" --script "$work/leave.txt" >"$work/out.txt" 2>"$work/err.txt")
status=$?
[ "$status" -eq 0 ] || fail "first run: status $status: $(cat "$work/err.txt")"
first_line=$(head -n 1 "$work/err.txt")
case "$first_line" in
*"$user"*"copied in from $prefix/share/vorlane"*) ;;
*) fail "first run: the first line on stderr is '$first_line'" ;;
esac
[ -f "$user/vorlane.ini" ] || fail "first run: no settings in the reader's folder"
cmp -s "$prefix/share/vorlane/vorlane.002" "$user/vorlane.002" ||
    fail "first run: the gallery was not copied into the reader's folder"
[ -e "$user/vorlane.q9!" ] && fail "first run: the working copy was left behind"
[ -z "$(ls -A "$work/start")" ] || fail "first run: wrote to the starting directory: $(ls -A "$work/start")"
grep -q 'emag v1.0a' "$work/out.txt" || fail "first run: stdout is not the end screen"

# --- the next run keeps the reader's settings ---------------------------------
sed -i 's/^music_on=.*/music_on=on/' "$user/vorlane.ini"
# No setup screen this time: through the intro to the main menu, and out.
printf 'wait 40000\nkey Esc\nwait 3000\nkey Esc\n' >"$work/again.txt"
(cd "$work/start" && HOME="$home" "$vorlane" --script "$work/again.txt" >/dev/null 2>"$work/err.txt")
first_line=$(head -n 1 "$work/err.txt")
case "$first_line" in
*"copied"*) fail "second run: copied the issue again: '$first_line'" ;;
*"$user"*) ;;
*) fail "second run: the first line on stderr is '$first_line'" ;;
esac
grep -q '^music_on=on' "$user/vorlane.ini" || fail "second run: the reader's settings were lost"
[ -z "$(ls -A "$work/start")" ] || fail "second run: wrote to the starting directory"

# --- XDG_DATA_HOME, and a starting directory that holds an issue ---------------
(cd "$work/start" && HOME="$home" XDG_DATA_HOME="$work/data" "$vorlane" --script "$work/leave.txt" \
    >/dev/null 2>&1)
[ -f "$work/data/vorlane/issue01/vorlane.ini" ] || fail "XDG_DATA_HOME: no settings in $work/data"

mkdir "$work/dos"
cp "$prefix"/share/vorlane/vorlane.00? "$work/dos/"
(cd "$work/dos" && HOME="$work/other-home" "$vorlane" --script "$work/leave.txt" >/dev/null \
    2>"$work/err.txt")
[ -f "$work/dos/vorlane.ini" ] || fail "a starting directory with an issue: no settings there"
[ -e "$work/other-home" ] && fail "a starting directory with an issue: the reader's folder was made"
grep -q "$work/dos" <(head -n 1 "$work/err.txt") ||
    fail "a starting directory with an issue: the first line is '$(head -n 1 "$work/err.txt")'"

# --- the editor's round trip from the installed issue --------------------------
# The manual page's examples, as written, with the installed tool only.
tool="$prefix/bin/vorlane-issue"
mkdir "$work/editor"
(
    cd "$work/editor" || exit 1
    "$tool" sources "$prefix/share/vorlane" issue/ >sources.txt 2>&1 || fail "sources: $(cat sources.txt)"
    "$tool" build issue/ out/ >build.txt 2>&1 || fail "build: $(cat build.txt)"
    "$tool" check "$prefix/share/vorlane" >check.txt 2>&1 || fail "check: $(cat check.txt)"
    "$tool" render issue/gallery/01-image.ans piece.png --font 1 2>render.txt ||
        fail "render: $(cat render.txt)"
    cmp -s out/vorlane.001 "$prefix/share/vorlane/vorlane.001" || fail "round trip: vorlane.001 differs"
    cmp -s out/vorlane.002 "$prefix/share/vorlane/vorlane.002" || fail "round trip: vorlane.002 differs"
    # One changed line of the first section, seen in the preview's reader.
    sed -i '2s/.*/|15  a line the editor changed|07/' issue/sections/article0.txt
    printf 'wait 15000\nkey Enter\nwait 3000\ntext page.txt\n' >keys.txt
    "$tool" preview issue/ -- --display headless --script keys.txt >preview.txt 2>&1
    grep -q "a line the editor changed" page.txt 2>/dev/null ||
        fail "preview does not show the changed line: $(tail -3 preview.txt)"
    exit "$failures"
) || failures=$((failures + $?))

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install: all checks passed"
