#!/usr/bin/env bash
# The command line and the script as a hostile or careless user gives
# them: a script line over 64 KB and a script that never ends a line are
# refused with file and line (status 2); every number is decimal; a long
# wait costs little and leaves the run exactly as it was (the picture after
# 930 s of screen saver, as the run took it when every poll cost its
# millisecond); a headless run with nobody to type says why it stops; with
# no display that shows a picture there is no window.
# Usage: inputs.sh VORLANE_BINARY VORLANE_ISSUE_TOOL
set -u

vorlane=$(realpath "$1")
issue_tool=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../support/e2e.sh"
mkdir empty

# A small issue and settings of its own, so that its timing is fixed.
mkdir issue
printf 'article0\r\n1\r\nhello\r\n' >copy.txt
"$issue_tool" pack copy.txt issue/vorlane.001 || exit 1
printf '%s\r\n' menu_animation=on timer_animation=on font_number=1 screen_saver_active=on \
    screen_saver_delay=1 music_on=off which_song=1 >issue/vorlane.ini

# --- script lines ---------------------------------------------------------
{
    printf 'wait 10\n'
    printf 'type '
    head -c 5000000 /dev/zero | tr '\0' a
    printf '\n'
} >long-line.txt
timeout 60 "$vorlane" --display headless --dir empty --script long-line.txt >/dev/null 2>err.txt
status=$?
[ "$status" -eq 2 ] || fail "a 5 MB type line: status $status, expected 2"
grep -q "long-line.txt:2: the line is longer than 65536 bytes" err.txt ||
    fail "a 5 MB type line: $(head -c 300 err.txt)"
timeout 20 "$vorlane" --display headless --dir empty --script /dev/zero >/dev/null 2>err.txt
status=$?
[ "$status" -eq 2 ] || fail "a script of zeros without end: status $status, expected 2"
grep -q "/dev/zero:1: the line is longer" err.txt || fail "a script of zeros: $(head -c 300 err.txt)"

# --- numbers are decimal --------------------------------------------------
printf 'wait 1000\ntext start.txt\n' >start-script.txt
memavail() {
    rm -f issue/vorlane.q9! start.txt
    timeout 60 "$vorlane" --display headless --dir issue --script start-script.txt --heap "$1" \
        >/dev/null 2>&1
    grep -o 'memavail: [0-9]*' start.txt
}
decimal=$(memavail 400000)
[ -n "$decimal" ] || fail "no memory line on the start-up screen"
[ "$(memavail 0400000)" = "$decimal" ] || fail "--heap 0400000 is not 400000: $(memavail 0400000)"
timeout 20 "$vorlane" --display headless --dir empty --heap 08 >/dev/null 2>err.txt
status=$?
[ "$status" -eq 0 ] || fail "--heap 08: status $status: $(cat err.txt)"
printf 'wait 010\nstate ten.json\n' >ten.txt
rm -f issue/vorlane.q9!
timeout 20 "$vorlane" --display headless --dir issue --script ten.txt >/dev/null 2>&1
grep -q '"time_ms": 10$' ten.json || fail "wait 010 is not 10 ms: $(grep time_ms ten.json)"

# --- a long wait ----------------------------------------------------------
# The main menu, then its screen saver from the first minute on.
printf 'wait 1000000\nsnap end.png\nstate end.json\n' >long-wait.txt
rm -f issue/vorlane.q9!
TIMEFORMAT='%R %U %S'
{ time timeout 120 "$vorlane" --display headless --dir issue --script long-wait.txt \
    --trace long-wait.trace >/dev/null 2>err.txt; } 2>time.txt
status=$?
read -r wall user system <time.txt
echo "inputs.sh: wait 1000000 on the main menu: ${wall} s wall, ${user} s user, ${system} s system"
[ "$status" -eq 124 ] || fail "the long wait: status $status"
# Processor time, which a busy machine does not stretch as it does wall time;
# a sanitizer build is many times slower and is not held to it.
if ldd "$vorlane" 2>/dev/null | grep -q 'lib[at]san'; then
    echo "inputs.sh: note: a sanitizer build, the long wait's time is not checked"
else
    awk -v u="$user" -v s="$system" 'BEGIN { exit !(u + s < 1.0) }' ||
        fail "the long wait took ${user} s + ${system} s of processor time, more than 1 s"
fi
grep -q '"time_ms": 1000000' end.json || fail "the long wait did not end at 1000000 ms"
expected_trace=$'70000 saver deadline\n70000 saver sine-dot start\n70000 video mode 13h\n1000000 power off 124'
[ "$(tail -n 4 long-wait.trace)" = "$expected_trace" ] ||
    fail "the long wait's trace ends otherwise: $(tail -n 4 long-wait.trace)"
if command -v convert >/dev/null 2>&1; then
    pixels=$(convert end.png rgba:- | sha256sum | cut -d' ' -f1)
    [ "$pixels" = b9904b0b915defd6bb69b7734ce0dad01f7f4b6c927b28c1430dc4937e58f4da ] ||
        fail "the screen saver's picture after the long wait is not the one it was"
fi

# --- nobody to type -------------------------------------------------------
rm -f issue/vorlane.q9!
timeout 60 "$vorlane" --display headless --dir issue >/dev/null 2>err.txt
status=$?
[ "$status" -eq 124 ] || fail "headless on the main menu without a script: status $status"
grep -q "waits for a key.*--script" err.txt || fail "no word on why the run stopped: $(cat err.txt)"

# --- no display that shows a picture --------------------------------------
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/no-runtime"
    SDL_AUDIODRIVER=dummy)
for driver in "" evdev dummy offscreen; do
    what="--display sdl${driver:+ with SDL_VIDEODRIVER=$driver}"
    timeout -s KILL 30 "${no_display[@]}" ${driver:+SDL_VIDEODRIVER=$driver} \
        "$vorlane" --display sdl --dir empty </dev/null >/dev/null 2>err.txt
    status=$?
    [ "$status" -eq 2 ] || fail "$what and no display: status $status, expected 2"
done
timeout -s KILL 30 "${no_display[@]}" "$vorlane" --dir empty </dev/null >out.txt 2>err.txt
status=$?
[ "$status" -eq 0 ] || fail "no display, no --display: status $status, expected the headless 0"
grep -q "no display, running headless" err.txt || fail "no display: no notice: $(cat err.txt)"

finish inputs.sh
