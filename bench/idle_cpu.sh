#!/usr/bin/env bash
# Processor time of vorlane while it waits for a key in its window, on a
# virtual X display: every thread of the process over 10 seconds, as a
# share of one core, on every screen that waits for a key, with the music
# off and on (the goals: at most 0.5% and 3%). Beside it, in the same run,
# the peer: DOSBox (when installed) running a DOS program that waits for a
# key in a busy loop of the keyboard BIOS's key-waiting test, as the
# magazine's loops do. Also the window's memory on the main menu (resident,
# private and shared) and the graphics libraries it has loaded, and the
# key-to-picture latency there (vorlane-key-latency, when it was built:
# Down and Up in turn, each timed until the menu's bar has moved on the X
# display).
#
# The screens, in the order the walk reaches them: the setup screen of a
# first run, then, in a run with settings (no animations, no screen saver):
# the main menu with its clock, the scene-articles and pack-review lists,
# the reader (the editor's notes), the top ten, a gallery piece, the
# options pop-up, the quick help, a help page, and the window of a
# magazine that has ended.
#
# The sound card runs on SDL's silent audio device, as on a PC with sound.
# VORLANE_IDLE_SECONDS sets the length of each measurement; with
# VORLANE_IDLE_SHOTS=DIR a picture of each screen is kept there, to see
# that the walk reached it.
# Usage: bench/idle_cpu.sh [VORLANE_BINARY [VORLANE_ISSUE_TOOL]]
set -u

top=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
    echo "idle_cpu.sh: skipped: xvfb-run and xdotool are needed"
    exit 0
fi
if [ "${VORLANE_IDLE_XVFB:-}" != 1 ]; then
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
        env VORLANE_IDLE_XVFB=1 bash "$0" "$@"
fi

vorlane=$(realpath "${1:-$top/build/vorlane}")
issue_tool=${2:-$top/build/vorlane-issue}
latency_tool=${VORLANE_KEY_LATENCY:-$top/build/vorlane-key-latency}
seconds=${VORLANE_IDLE_SECONDS:-10}
shots=${VORLANE_IDLE_SHOTS:-}
work=$(mktemp -d)
pid=""
window=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
[ -n "$shots" ] && mkdir -p "$shots"

# shellcheck source=process_time.sh
. "$top/bench/process_time.sh"

declare -A share # "SCREEN|COLUMN" -> percent of one core
screens=()

# start_window TITLE_PATTERN COMMAND...: runs the command in the background
# (pid) and waits for its window.
start_window() {
    local pattern=$1 i
    shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    window=""
    for i in $(seq 150); do
        window=$(xdotool search --name "$pattern" 2>/dev/null | head -1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    echo "idle_cpu.sh: no window appeared for: $*" >&2
    return 1
}

stop_window() {
    [ -z "$pid" ] && return
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

# key KEY [SECONDS]: a key pressed in the window, then a pause (2 s).
key() {
    xdotool key --clearmodifiers "$1"
    sleep "${2:-2}"
}

# measure SCREEN COLUMN: the process's processor share over the measurement,
# with that of each busy thread.
measure() {
    local name=$1 column=$2 cpu0 wall0 cpu1 wall1
    [ -n "$pid" ] || return
    [[ " ${screens[*]} " == *" ${name// /_} "* ]] || screens+=("${name// /_}")
    if [ -n "$shots" ]; then
        import -window "$window" "$shots/${column// /_}-${name// /_}.png" 2>/dev/null
    fi
    thread_ns "$pid" >"$work/threads0"
    cpu0=$(cpu_ns "$pid")
    wall0=$(date +%s%N)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    wall1=$(date +%s%N)
    thread_ns "$pid" >"$work/threads1"
    share["${name// /_}|$column"]=$(awk -v cpu=$((cpu1 - cpu0)) -v wall=$((wall1 - wall0)) \
        'BEGIN { printf "%.2f", 100 * cpu / wall }')
    {
        echo "$column, $name: ${share["${name// /_}|$column"]}%"
        join "$work/threads0" "$work/threads1" | awk -v wall=$((wall1 - wall0)) '{
            s = 100 * ($5 - $3) / wall
            if (s >= 0.01) printf "    thread %-14s %5.2f%%\n", $2, s }'
    } >>"$work/threads"
}

# Memory of the running process: resident, private and shared, in MB, and
# the graphics libraries it has mapped.
memory_report() {
    local label=$1
    awk -v label="$label" '
        /^Rss:/ { rss = $2 } /^Private_(Clean|Dirty):/ { priv += $2 }
        /^Shared_(Clean|Dirty):/ { shared += $2 }
        END { printf "%s: resident %.1f MB (private %.1f MB, shared %.1f MB)\n",
              label, rss / 1024, priv / 1024, shared / 1024 }' "/proc/$pid/smaps_rollup"
    local libs
    libs=$(grep -oE '/[^ ]*lib(GL|GLX|EGL|GLESv2|gallium|LLVM|vulkan|drm|gbm|dri)[^ /]*\.so[^ ]*' \
        "/proc/$pid/maps" 2>/dev/null | xargs -r -n1 basename | sort -u | tr '\n' ' ')
    echo "    graphics libraries loaded: ${libs:-none}"
}

# A magazine folder: the built issue, and settings unless `first-run`.
issue_folder() {
    local dir=$1 music=$2
    mkdir -p "$dir"
    cp "$work/issue/vorlane.001" "$work/issue/vorlane.002" "$dir/"
    [ "$music" = first-run ] && return
    sed -e 's/^menu_animation=.*/menu_animation=off/' \
        -e 's/^screen_saver_active=.*/screen_saver_active=off/' \
        -e "s/^music_on=.*/music_on=$music/" "$work/settings" >"$dir/vorlane.ini"
}

vorlane_window() {
    start_window "^vorlane emag" \
        bash -c 'cd "$1" && exec "$2" --display sdl --scale 1 --dir .' _ "$1" "$vorlane"
}

# The walk through the waiting screens of one run, measured as COLUMN.
walk() {
    local column=$1 dir=$2
    vorlane_window "$dir" || return
    sleep 20 # the start-up and the intro
    measure "main menu" "$column"
    if [ -x "$latency_tool" ]; then
        echo "$column, main menu: $("$latency_tool" "$window" 40 Down Up 2>&1)" >>"$work/latency"
        sleep 1
    fi
    key Down
    key Return 3
    measure "scene-articles list" "$column"
    key Escape 3
    key Down
    key Return 3
    measure "pack-review list" "$column"
    key Escape 3
    key Up
    key Up
    key Return 3
    measure "reader" "$column"
    key Escape 3
    key Down
    key Down
    key Down
    key Down
    key Return 3
    measure "top ten" "$column"
    key Return 4
    measure "gallery piece" "$column"
    key Escape 3
    key Escape 3
    key alt+o 3
    measure "options pop-up" "$column"
    key Escape 3
    key asciitilde 3
    measure "quick help" "$column"
    key Escape 3
    key F1 3
    measure "help page" "$column"
    key Escape 3
    memory_report "$column, memory on the main menu" >>"$work/memory"
    key Escape 6
    measure "ended window" "$column"
    stop_window
}

# The peer: a DOS program that polls the keyboard BIOS until a key comes:
#   again: mov ah,01h / int 16h / jz again / mov ah,00h / int 16h / int 20h
peer() {
    if ! command -v dosbox >/dev/null 2>&1; then
        echo "no dosbox" >"$work/peer"
        return
    fi
    mkdir -p "$work/dos" "$work/dosbox-home"
    printf '\xb4\x01\xcd\x16\x74\xfa\xb4\x00\xcd\x16\xcd\x20' >"$work/dos/WAITKEY.COM"
    start_window "^DOSBox" env HOME="$work/dosbox-home" dosbox -noautoexec -c "mount c $work/dos" -c "c:" -c "WAITKEY.COM" || return
    sleep 3
    measure "peer" "dosbox"
    memory_report "dosbox's memory" >>"$work/memory"
    stop_window
}

if [ ! -x "$issue_tool" ] || ! "$issue_tool" build "$top/issue" "$work/issue" >/dev/null 2>&1; then
    echo "idle_cpu.sh: skipped: the issue tool at $issue_tool could not build the issue"
    exit 0
fi

# The setup screen of a first run; Esc there writes the settings the walks start from.
issue_folder "$work/setup" first-run
if vorlane_window "$work/setup"; then
    sleep 5
    measure "setup screen" "music off"
    key Escape 3
    stop_window
fi
if [ ! -f "$work/setup/vorlane.ini" ]; then
    echo "idle_cpu.sh: the setup screen wrote no settings" >&2
    exit 1
fi
cp "$work/setup/vorlane.ini" "$work/settings"

issue_folder "$work/off" off
walk "music off" "$work/off"
issue_folder "$work/on" on
walk "music on" "$work/on"
peer

echo "Processor time while waiting, all threads, share of one core ($seconds s each):"
printf '  %-22s %10s %10s\n' "screen" "music off" "music on"
for s in "${screens[@]}"; do
    [ "$s" = peer ] && continue
    printf '  %-22s %9s%% %9s%%\n' "${s//_/ }" "${share["$s|music off"]:--}" \
        "${share["$s|music on"]:--}"
done
printf '  %-22s %10s %10s\n' "goal" "0.50%" "3.00%"
if [ -n "${share["peer|dosbox"]:-}" ]; then
    printf '  %-22s %9s%%   (DOSBox, a DOS busy-wait for a key)\n' "peer" "${share["peer|dosbox"]}"
else
    echo "  peer: dosbox is not installed"
fi
echo
cat "$work/memory" 2>/dev/null
cat "$work/latency" 2>/dev/null
echo
echo "Busy threads:"
cat "$work/threads"
