#!/usr/bin/env bash
# Processor time of vorlane while it waits for a key in its window, on a
# virtual X display: every thread of the process over 10 seconds, as a
# share of one core (the goal: at most 1%), with the share of each busy
# thread. Three waits are measured:
#   last screen  a magazine that ended at once (an empty directory): the
#                window keeps its last screen, cursor blinking, until a key
#   setup menu   the issue's first run at its setup screen (its options menu)
#   main menu    after Esc there and the intro: the main menu's wait loop,
#                polling the keyboard and keeping the clock
# The last two need the issue tool.
# The sound card runs on SDL's silent audio device, as on a PC with sound.
# Usage: bench/idle_cpu.sh [VORLANE_BINARY [VORLANE_ISSUE_TOOL]]
set -u

top=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "idle_cpu.sh: skipped: xvfb-run is not installed"
    exit 0
fi
if [ "${VORLANE_IDLE_XVFB:-}" != 1 ]; then
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
        env VORLANE_IDLE_XVFB=1 bash "$0" "$@"
fi

vorlane=$(realpath "${1:-$top/build/vorlane}")
issue_tool=${2:-$top/build/vorlane-issue}
seconds=10
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# shellcheck source=process_time.sh
. "$top/bench/process_time.sh"

# measure NAME RUN_DIR SETTLE_SECONDS [KEYS_THEN_SECONDS...]: after the
# window appears and SETTLE_SECONDS pass, each pair of a key and a pause
# is typed and waited out before the measurement.
measure() {
    local name=$1 dir=$2 settle=$3
    shift 3
    (cd "$dir" && exec "$vorlane" --display sdl --scale 1 --dir . >/dev/null 2>&1) &
    pid=$!
    local i window=""
    for i in $(seq 100); do
        window=$(xdotool search --name "^vorlane emag$" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "idle_cpu.sh: $name: no window appeared" >&2
        return 1
    fi
    sleep "$settle"
    while [ $# -ge 2 ]; do
        xdotool key "$1"
        sleep "$2"
        shift 2
    done
    local cpu0 wall0 cpu1 wall1
    thread_ns "$pid" >"$work/threads0"
    cpu0=$(cpu_ns "$pid")
    wall0=$(date +%s%N)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    wall1=$(date +%s%N)
    thread_ns "$pid" >"$work/threads1"
    awk -v name="$name" -v cpu=$((cpu1 - cpu0)) -v wall=$((wall1 - wall0)) 'BEGIN {
        printf "%-12s %6.2f%% of one core (%.1f ms of processor time in %.1f s)\n",
            name, 100 * cpu / wall, cpu / 1e6, wall / 1e9 }'
    join "$work/threads0" "$work/threads1" | awk -v wall=$((wall1 - wall0)) '{
        share = 100 * ($5 - $3) / wall
        if (share >= 0.05) printf "    thread %-14s %5.2f%%\n", $2, share }'
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

mkdir -p "$work/empty"
measure "last screen" "$work/empty" 1
if [ -x "$issue_tool" ]; then
    mkdir -p "$work/issue"
    if "$issue_tool" build "$top/issue" "$work/issue" >/dev/null 2>&1; then
        cp -r "$work/issue" "$work/issue2"
        # The start-up sequence and the setup screen's opening take a few seconds.
        measure "setup menu" "$work/issue" 5
        # Esc saves the settings and goes on; the intro takes some 10 seconds.
        measure "main menu" "$work/issue2" 5 Escape 15
    else
        echo "idle_cpu.sh: setup and main menu: the issue tool could not build the issue" >&2
    fi
else
    echo "idle_cpu.sh: setup and main menu: skipped, no issue tool at $issue_tool"
fi
