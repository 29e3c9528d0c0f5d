#!/usr/bin/env bash
# Processor time of vorlane while it waits for a key in its window, on a
# virtual X display: every thread of the process over 10 seconds, as a
# share of one core (the goal: at most 1%). Two waits are measured:
#   last screen  a magazine that ended at once (an empty directory): the
#                window keeps its last screen, cursor blinking, until a key
#   setup menu   the issue's first run at its setup screen: the options
#                menu polling the keyboard (needs the issue tool)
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

# Nanoseconds every thread of the process has run.
cpu_ns() {
    local total=0 t ns
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null || continue
        total=$((total + ns))
    done
    echo "$total"
}

# measure NAME RUN_DIR SETTLE_SECONDS
measure() {
    local name=$1 dir=$2 settle=$3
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
    local cpu0 wall0 cpu1 wall1
    cpu0=$(cpu_ns "$pid")
    wall0=$(date +%s%N)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    wall1=$(date +%s%N)
    awk -v name="$name" -v cpu=$((cpu1 - cpu0)) -v wall=$((wall1 - wall0)) 'BEGIN {
        printf "%-12s %6.2f%% of one core (%.1f ms of processor time in %.1f s)\n",
            name, 100 * cpu / wall, cpu / 1e6, wall / 1e9 }'
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

mkdir -p "$work/empty"
measure "last screen" "$work/empty" 1
if [ -x "$issue_tool" ]; then
    mkdir -p "$work/issue"
    if "$issue_tool" build "$top/issue" "$work/issue" >/dev/null 2>&1; then
        # The start-up sequence and the setup screen's opening take a few seconds.
        measure "setup menu" "$work/issue" 5
    else
        echo "idle_cpu.sh: setup menu: the issue tool could not build the issue" >&2
    fi
else
    echo "idle_cpu.sh: setup menu: skipped, no issue tool at $issue_tool"
fi
