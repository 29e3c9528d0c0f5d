#!/usr/bin/env bash
# The magazine in a default xterm on a virtual X display, typed at with
# xdotool as a person types: Alt+O opens the options and Alt+S the screen
# saver although xterm's own Meta sets the eighth bit of a character; when
# the magazine ends, xterm sends that eighth bit again (the modes it had are
# given back). The trace says what the magazine did.
# Usage: xterm.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

for tool in xvfb-run xterm xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "xterm.sh: skipped: $tool is not installed"
        exit 0
    fi
done
if [ "${VORLANE_XTERM_XVFB:-}" != 1 ]; then
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
        env VORLANE_XTERM_XVFB=1 bash "$0" "$@"
fi

vorlane=$(realpath "$1")
issue_tool=$(realpath "$2")
top=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
. "$top/tests/support/e2e.sh"
xterm_pid=""
trap '[ -n "$xterm_pid" ] && kill -9 "$xterm_pid" 2>/dev/null; rm -rf "$work"' EXIT

"$issue_tool" build "$top/issue" issue >/dev/null || exit 1
printf 'menu_animation=off\r\ntimer_animation=off\r\nscreen_saver_active=off\r\nmusic_on=off\r\n' \
    >issue/vorlane.ini

# The same magazine in xterm as its resources come, then a shell that
# writes what the terminal sends for Alt+O once the magazine has ended.
cat >inside.sh <<INSIDE
"$vorlane" --display terminal --no-sound --dir issue --trace trace.txt 2>err.txt
echo "status \$?" >ended.txt
IFS= read -r -t 30 -n 1 key
printf '%s' "\$key" | od -An -tx1 >after.txt
INSIDE
LC_ALL=C.UTF-8 xterm -u8 -geometry 80x25 -e bash inside.sh &
xterm_pid=$!
window=$(xdotool search --sync --pid "$xterm_pid" | head -1)
# Keys through the X server's test extension to the window under the
# pointer (xterm ignores keys sent to it as events). The trace is written
# when the magazine ends: the keys go at a person's pace, each after the
# screen it is meant for has had time to appear.
xdotool mousemove --window "$window" 100 100
type_key() {
    xdotool key "$1"
    sleep "$2"
}
# The intro (ten seconds) plays to its end, so that no key meant for the
# menu reaches it while it drops keys.
sleep 16
type_key alt+o 2 # the options
type_key Escape 2
type_key alt+s 3 # a screen saver
type_key Escape 2
type_key Escape 3 # the magazine ends
for ((k = 0; k < 100; k++)); do [ -s ended.txt ] && break; sleep 0.1; done
grep -q "status 0" ended.txt 2>/dev/null || fail "the magazine did not end: $(cat ended.txt err.txt 2>/dev/null)"
grep -q "options menu open" trace.txt || fail "Alt+O did not open the options"
grep -qE "saver .* start" trace.txt || fail "Alt+S did not start a screen saver"
# xterm's own Meta again: Alt+O is "ï" (UTF-8 c3 af), no longer Esc O.
sleep 1
xdotool key alt+o
for ((k = 0; k < 100; k++)); do [ -s after.txt ] && break; sleep 0.1; done
grep -q "c3" after.txt 2>/dev/null || fail "the Meta mode was not given back: $(cat after.txt 2>/dev/null)"
finish xterm.sh
