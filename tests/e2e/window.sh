#!/usr/bin/env bash
# The window shows what the headless run snapshots. Each fixture script
# fixtures/window_*.script runs headless, writing its `snap` pictures, and
# is then typed into `vorlane --display sdl --scale 1` on a virtual X
# display with xdotool: at every `snap` the window's picture must equal the
# headless one pixel for pixel (a few tries step over the cursor's
# blinking). When the headless magazine ended within the script, the
# window's title must say so, and a key must end the window with the same exit status and the same last screen on
# standard output; a magazine still running ends with Ctrl-Break (255) when
# its window is closed. A script's line "# window-dir: issue" runs it on the
# issue that the issue tool builds from issue/; "empty" (the default) runs
# it in an empty directory.
# Usage: window.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "window.sh: skipped: xvfb-run is not installed"
    exit 0
fi
# A display of our own: known size, no window manager, nobody typing.
# Display numbers are searched from a random start, since other runs of
# the tests may start their own displays at the same moment.
if [ "${VORLANE_WINDOW_XVFB:-}" != 1 ]; then
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
        env VORLANE_WINDOW_XVFB=1 bash "$0" "$@"
fi

vorlane=$(realpath "$1")
issue_tool=""
[ $# -ge 2 ] && issue_tool=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
keep="$PWD/window-failures"
work=$(mktemp -d)
window_pid=""
cleanup() {
    [ -n "$window_pid" ] && kill -9 "$window_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
# An audio device that plays into nothing, so the window's machine has the
# sound card that the headless one has.
export SDL_AUDIODRIVER=dummy
# Under the address sanitizer: the system's D-Bus library and GL driver,
# which SDL's video starts, keep memory until the end; those are not
# vorlane's leaks. The full stacks let the suppressions see their libraries.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

for tool in xdotool import convert compare identify; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is not installed" >&2
        exit 1
    fi
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The X key name for a key of the script language; empty for one printable
# character, which is typed instead.
x_key() {
    local name=$1
    case "${name,,}" in
    up | down | left | right | home | end | tab) echo "${name^}" ;;
    f[1-9] | f1[0-2]) echo "${name^^}" ;;
    pgup) echo Prior ;;
    pgdn) echo Next ;;
    ins) echo Insert ;;
    del) echo Delete ;;
    enter) echo Return ;;
    esc) echo Escape ;;
    backspace) echo BackSpace ;;
    space) echo space ;;
    ctrl+break) echo ctrl+Pause ;;
    alt+?) echo "alt+${name: -1}" ;;
    ctrl+?) echo "ctrl+${name: -1}" ;;
    *) echo "" ;;
    esac
}

x_modifier() {
    case "${1,,}" in
    ctrl) echo Control_L ;;
    alt) echo Alt_L ;;
    shift) echo Shift_L ;;
    esc) echo Escape ;;
    esac
}

# json_field NAME FILE: the first number or boolean after "NAME": in FILE.
json_field() { sed -n "s/.*\"$1\": \([a-z0-9]*\).*/\1/p" "$2" | head -n 1; }

# cursor_box STATE.json: "WxH+X+Y" of the cursor's lines in the picture, or
# nothing when no cursor shows: the cursor blinks, so the two pictures may
# show it in different phases.
cursor_box() {
    local state=$1 row column visible start end width
    [ -f "$state" ] || return
    [ "$(json_field video_mode "$state")" = 3 ] || return
    visible=$(sed -n 's/.*"visible": \([a-z]*\).*/\1/p' "$state")
    [ "$visible" = true ] || return
    row=$(json_field row "$state")
    column=$(json_field column "$state")
    start=$(sed -n 's/.*"start": \([0-9]*\).*/\1/p' "$state")
    end=$(sed -n 's/.*"end": \([0-9]*\).*/\1/p' "$state")
    width=$(json_field cell_width "$state")
    [ "$row" -le 25 ] && [ "$end" -lt 16 ] || return
    echo "${width}x$((end - start + 1))+$(((column - 1) * width))+$(((row - 1) * 16 + start))"
}

# same_but_the_cursor REFERENCE.ppm SHOT.ppm BOX: the two pictures differ
# only in the cursor's lines, and in one of them those lines are the
# cursor, one colour throughout: the same picture in the other cursor phase.
same_but_the_cursor() {
    local box=$3 masked
    convert "$1" -fill black -draw "rectangle $(box_corners "$box")" "$work/masked-1.ppm" &&
        convert "$2" -fill black -draw "rectangle $(box_corners "$box")" "$work/masked-2.ppm" ||
        return 1
    masked=$(compare -metric AE "$work/masked-1.ppm" "$work/masked-2.ppm" null: 2>&1)
    [ "$masked" = 0 ] || return 1
    [ "$(convert "$1" -crop "$box" +repage -format %k info:)" = 1 ] ||
        [ "$(convert "$2" -crop "$box" +repage -format %k info:)" = 1 ]
}

# box_corners WxH+X+Y: "X0,Y0 X1,Y1" for -draw rectangle.
box_corners() {
    local w=${1%%x*} rest=${1#*x}
    local h=${rest%%+*} x=${rest#*+}
    local y=${x#*+}
    x=${x%%+*}
    echo "$x,$y $((x + w - 1)),$((y + h - 1))"
}

# snap_matches REFERENCE.png WINDOW_ID NAME [STATE.json]: the window's
# picture, centred in it as the window shows it, equals the reference in
# some try, or is the reference in the cursor's other phase.
snap_matches() {
    local reference=$1 window=$2 name=$3 state=${4:-}
    local width height box
    width=$(identify -format %w "$reference") || return 1
    height=$(identify -format %h "$reference") || return 1
    box=$(cursor_box "$state")
    convert "$reference" -alpha off "$work/reference.ppm" || return 1
    local least="" try
    for try in 1 2 3 4 5 6 7 8; do
        # The window may have been made anew while its renderer was set up:
        # look it up again, and never wait on a capture for long.
        local current
        current=$(xdotool search --name "^vorlane emag($| - )" 2>/dev/null | tail -1)
        [ -n "$current" ] && window=$current
        timeout 10 import -window "$window" "$work/shot.png" 2>/dev/null || continue
        local shot_width shot_height
        shot_width=$(identify -format %w "$work/shot.png")
        shot_height=$(identify -format %h "$work/shot.png")
        convert "$work/shot.png" -crop \
            "${width}x${height}+$(((shot_width - width) / 2))+$(((shot_height - height) / 2))" \
            +repage -alpha off "$work/shot.ppm"
        local differing
        differing=$(compare -metric AE "$work/reference.ppm" "$work/shot.ppm" null: 2>&1)
        [ "$differing" = 0 ] && return 0
        if [ -n "$box" ] && same_but_the_cursor "$work/reference.ppm" "$work/shot.ppm" "$box"; then
            return 0
        fi
        if [ -z "$least" ] || [ "${differing%% *}" -lt "${least%% *}" ] 2>/dev/null; then
            least=$differing
            cp "$work/shot.png" "$work/closest.png"
        fi
        sleep 0.07
    done
    mkdir -p "$keep"
    cp "$reference" "$keep/$name.headless.png"
    cp "$work/closest.png" "$keep/$name.window.png" 2>/dev/null
    echo "$least pixels differ at best; pictures kept in $keep" >&2
    return 1
}

# wait_for_trace FILE FIRST THEN SECONDS: waits until FILE holds a line
# matching the pattern FIRST and, after it, one matching THEN (when not
# empty); false when SECONDS pass first.
wait_for_trace() {
    local file=$1 first=$2 then=$3 tenths=$(($4 * 10))
    for ((i = 0; i < tenths; i++)); do
        if [ -z "$then" ]; then
            grep -q -- "$first" "$file" 2>/dev/null && return 0
        else
            sed -n "/$first/,\$p" "$file" 2>/dev/null | grep -q -- "$then" && return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID SECONDS: sets exit_status to the process's status, or
# to 999 when it had not ended by then (it is killed).
exit_status=0
wait_for_exit() {
    local pid=$1 left=$(($2 * 10))
    while kill -0 "$pid" 2>/dev/null && [ "$left" -gt 0 ]; do
        sleep 0.1
        left=$((left - 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        exit_status=999
        return
    fi
    wait "$pid"
    exit_status=$?
}

# make_run_dir SCRIPT DIR: the directory the magazine runs in.
make_run_dir() {
    local kind
    kind=$(sed -n 's/^# *window-dir: *//p' "$1" | head -1)
    mkdir -p "$2"
    case "${kind:-empty}" in
    empty) ;;
    issue)
        if [ -z "$issue_tool" ]; then
            fail "$(basename "$1"): needs the issue tool"
            return 1
        fi
        "$issue_tool" build "$top/issue" "$2" >/dev/null || {
            fail "$(basename "$1"): the issue tool could not build the issue"
            return 1
        }
        ;;
    *)
        fail "$(basename "$1"): unknown window-dir '$kind'"
        return 1
        ;;
    esac
}

run_script() {
    local script=$1 name
    name=$(basename "$script" .script)
    local case_dir="$work/$name"
    mkdir -p "$case_dir/headless" "$case_dir/window"
    make_run_dir "$script" "$case_dir/headless/run" || return
    make_run_dir "$script" "$case_dir/window/run" || return

    # The headless run also tells where its cursor was at each snap.
    awk '{ print } $1 == "snap" { print "state " $2 ".state.json" }' "$script" \
        >"$case_dir/headless.script"
    (cd "$case_dir/headless" &&
        "$vorlane" --display headless --dir run --script ../headless.script >out.txt 2>err.txt)
    local headless_status=$?

    (cd "$case_dir/window" &&
        exec "$vorlane" --display sdl --scale 1 --dir run >out.txt 2>err.txt) &
    window_pid=$!
    local window="" i
    for i in $(seq 300); do
        window=$(xdotool search --name "^vorlane emag($| - )" 2>/dev/null | tail -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "$name: no window titled 'vorlane emag' appeared; vorlane said: $(cat "$case_dir/window/err.txt")"
        kill -9 "$window_pid" 2>/dev/null
        window_pid=""
        return
    fi
    xdotool windowfocus "$window" 2>/dev/null

    local line command rest key x
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%%#*}
        read -r command rest <<<"$line"
        case "$command" in
        "") ;;
        wait) sleep "$(awk -v ms="$rest" 'BEGIN { printf "%.3f", ms / 1000 }')" ;;
        key)
            for key in $rest; do
                x=$(x_key "$key")
                if [ -n "$x" ]; then
                    xdotool key "$x"
                else
                    xdotool type -- "$key"
                fi
            done
            ;;
        type) xdotool type --delay 20 -- "$rest" ;;
        hold) xdotool keydown "$(x_modifier "$rest")" ;;
        release) xdotool keyup "$(x_modifier "$rest")" ;;
        snap)
            if [ ! -f "$case_dir/headless/$rest" ]; then
                fail "$name: the headless run wrote no $rest"
            elif ! snap_matches "$case_dir/headless/$rest" "$window" "$name.${rest%.png}" \
                "$case_dir/headless/$rest.state.json"; then
                fail "$name: the window differs from the headless $rest"
            fi
            ;;
        *) ;; # text, cells and state dumps are the headless run's alone
        esac
    done <"$script"

    if [ "$headless_status" -eq 124 ]; then
        # Still running: closing the window is Ctrl-Break.
        kill -TERM "$window_pid"
        wait_for_exit "$window_pid" 10
        [ "$exit_status" -eq 255 ] ||
            fail "$name: closing the window ended with status $exit_status, expected 255"
    else
        # The last screen stays until a key.
        sleep 0.3
        kill -0 "$window_pid" 2>/dev/null ||
            fail "$name: the window did not wait for a key after the magazine ended"
        # ... and its title says so.
        [ -n "$(xdotool search --name "^vorlane emag - the magazine has ended: press a key" \
            2>/dev/null)" ] || fail "$name: the window's title does not say that the magazine has ended"
        xdotool key space
        wait_for_exit "$window_pid" 10
        [ "$exit_status" -eq "$headless_status" ] ||
            fail "$name: the window ended with status $exit_status, headless with $headless_status"
        cmp -s "$case_dir/headless/out.txt" "$case_dir/window/out.txt" ||
            fail "$name: the last screen on standard output differs from the headless run's"
    fi
    window_pid=""
    echo "window.sh: $name: done"
}

scripts=("$here"/fixtures/window_*.script)
[ -f "${scripts[0]}" ] || fail "no fixture scripts in $here/fixtures"
for script in "${scripts[@]}"; do
    [ -f "$script" ] && run_script "$script"
done

# A machine without a sound device: the sound libraries' own complaints stay
# quiet and vorlane says once that it runs without a sound card. The sound
# servers and ALSA's configuration are pointed at nothing, so that no device
# can be found on any machine.
mkdir -p "$work/no-sound/empty"
: >"$work/no-sound/asound.conf"
(cd "$work/no-sound" && exec env -u SDL_AUDIODRIVER ALSA_CONFIG_PATH="$work/no-sound/asound.conf" \
    PULSE_SERVER=unix:/nonexistent PIPEWIRE_REMOTE=/nonexistent JACK_NO_START_SERVER=1 \
    "$vorlane" --display sdl --scale 1 --dir empty >out.txt 2>err.txt) &
window_pid=$!
for i in $(seq 300); do
    [ -n "$(xdotool search --name "^vorlane emag - the magazine has ended" 2>/dev/null)" ] && break
    sleep 0.1
done
xdotool key space
wait_for_exit "$window_pid" 10
window_pid=""
[ "$exit_status" -eq 0 ] || fail "no sound device: status $exit_status"
[ "$(grep -c 'running without a sound card' "$work/no-sound/err.txt")" = 1 ] &&
    [ "$(wc -l <"$work/no-sound/err.txt")" = 1 ] ||
    fail "no sound device: standard error is not the one line: $(head -5 "$work/no-sound/err.txt")"

# The sound device sleeps while the card is silent and no music plays, and
# wakes for the music: on the main menu with the music off no audio thread
# runs; switched on in the options, the song plays through one.
audio_threads() {
    cat /proc/"$1"/task/*/comm 2>/dev/null | grep -c '^SDLAudio'
}
mkdir -p "$work/sound"
if [ -z "$issue_tool" ]; then
    echo "window.sh: sound: skipped, no issue tool"
elif "$issue_tool" build "$top/issue" "$work/sound/run" >/dev/null; then
    printf 'wait 3000\nkey Esc\nwait 1000\n' >"$work/sound/setup.script"
    (cd "$work/sound" && "$vorlane" --display headless --dir run --script setup.script \
        >/dev/null 2>&1)
    sed -i -e 's/^menu_animation=.*/menu_animation=off/' -e 's/^music_on=.*/music_on=off/' \
        -e 's/^screen_saver_active=.*/screen_saver_active=off/' "$work/sound/run/vorlane.ini"
    rm -f "$work/sound/run/vorlane.q9!"
    # The trace through a pipe, line by line as it happens: the keys wait
    # for the screen they are meant for instead of a guess at its time.
    mkfifo "$work/sound/trace.fifo"
    cat "$work/sound/trace.fifo" >"$work/sound/trace.txt" &
    (cd "$work/sound" && exec "$vorlane" --display sdl --scale 1 --dir run \
        --trace trace.fifo >out.txt 2>err.txt) &
    window_pid=$!
    # The main menu is up once the fade-in after the intro has ended.
    wait_for_trace "$work/sound/trace.txt" 'intro .* end' 'fade in end' 60 ||
        fail "sound: the main menu did not come: $(tail -3 "$work/sound/trace.txt")"
    sleep 1 # a second of the menu's waiting, the device closed by then
    [ "$(audio_threads "$window_pid")" = 0 ] ||
        fail "sound: an audio thread runs on the main menu with the music off"
    xdotool key alt+o
    wait_for_trace "$work/sound/trace.txt" 'options menu open' '' 10 ||
        fail "sound: Alt+O opened no options menu"
    for i in 1 2 3 4 5; do
        xdotool key Down
        sleep 0.2
    done
    xdotool key Right # music on
    wait_for_trace "$work/sound/trace.txt" 'music play module' '' 10 ||
        fail "sound: switching the music on played no module"
    for i in $(seq 50); do
        [ "$(audio_threads "$window_pid")" = 1 ] && break
        sleep 0.1
    done
    [ "$(audio_threads "$window_pid")" = 1 ] ||
        fail "sound: no audio thread once the music was switched on"
    kill -TERM "$window_pid"
    wait_for_exit "$window_pid" 10
    window_pid=""
else
    fail "sound: the issue tool could not build the issue"
fi

if [ "$failures" -ne 0 ]; then
    echo "window.sh: $failures failure(s)" >&2
    exit 1
fi
echo "window.sh: all checks passed"
