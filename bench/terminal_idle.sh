#!/usr/bin/env bash
# Processor time of vorlane while it waits for a key in a terminal (a tmux
# pane of 80x25): every thread of the process over 10 seconds, as a share of
# one core (the goal: at most 0.5%), with the share of each busy thread, and
# the bytes it wrote to the terminal meanwhile. Three runs are measured:
#   setup menu   the issue's first run at its setup screen (its options menu)
#   main menu    after Esc there and the intro: the main menu's wait loop,
#                polling the keyboard and keeping the clock
# The sound card runs on SDL's silent audio device, as on a PC with sound.
# Usage: bench/terminal_idle.sh [VORLANE_BINARY [VORLANE_ISSUE_TOOL]]
set -u

top=$(cd "$(dirname "$0")/.." && pwd)
vorlane=$(realpath "${1:-$top/build/vorlane}")
issue_tool=${2:-$top/build/vorlane-issue}
seconds=10
work=$(mktemp -d)
tmux=(env -u TMUX tmux -S "$work/sock" -f "$work/conf")
trap '"${tmux[@]}" kill-server 2>/dev/null; rm -rf "$work"' EXIT
printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/conf"

# shellcheck source=process_time.sh
. "$top/bench/process_time.sh"

written() { sed -n 's/^wchar: //p' "/proc/$1/io"; }

# measure NAME SETTLE_SECONDS [KEY SECONDS...]
measure() {
    local name=$1 settle=$2
    shift 2
    rm -rf "$work/run" && cp -r "$work/issue" "$work/run"
    "${tmux[@]}" new-session -d -s m -x 80 -y 25 -e COLORTERM=truecolor -e SDL_AUDIODRIVER=dummy \
        "cd '$work' && echo \$\$ > pid && exec '$vorlane' --display terminal --dir run"
    sleep 1
    local pid
    pid=$(cat "$work/pid")
    sleep "$settle"
    while [ $# -ge 2 ]; do
        "${tmux[@]}" send-keys -t m "$1"
        sleep "$2"
        shift 2
    done
    local cpu0 wall0 cpu1 wall1 bytes0 bytes1
    thread_ns "$pid" >"$work/threads0"
    bytes0=$(written "$pid")
    cpu0=$(cpu_ns "$pid")
    wall0=$(date +%s%N)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    wall1=$(date +%s%N)
    bytes1=$(written "$pid")
    thread_ns "$pid" >"$work/threads1"
    awk -v name="$name" -v cpu=$((cpu1 - cpu0)) -v wall=$((wall1 - wall0)) \
        -v bytes=$((bytes1 - bytes0)) 'BEGIN {
        printf "%-12s %6.2f%% of one core (%.1f ms of processor time in %.1f s), %d bytes written\n",
            name, 100 * cpu / wall, cpu / 1e6, wall / 1e9, bytes }'
    join "$work/threads0" "$work/threads1" | awk -v wall=$((wall1 - wall0)) '{
        share = 100 * ($5 - $3) / wall
        if (share >= 0.05) printf "    thread %-14s %5.2f%%\n", $2, share }'
    [ -n "${VORLANE_BENCH_SHOW:-}" ] && "${tmux[@]}" capture-pane -p -t m
    "${tmux[@]}" kill-server 2>/dev/null
    sleep 0.5
}

"$issue_tool" build "$top/issue" "$work/issue" >/dev/null || exit 1
measure "setup menu" 4
measure "main menu" 4 Escape 16
# The sine-dot saver (Alt+S on the main menu): its first ten seconds.
measure "sine-dot saver" 4 Escape 16 M-s 0.5
