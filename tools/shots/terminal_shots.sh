#!/usr/bin/env bash
# Screenshots of the magazine in a terminal for the README: vorlane
# --display terminal in tmux, in an xterm (DejaVu Sans Mono) on a virtual X
# display, at the main menu, the options pop-up, a review in the reader, a
# gallery piece and the sine-dot screen saver.
# Usage: tools/shots/terminal_shots.sh [BUILD_DIR [OUTPUT_DIR]]
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$top/build}")
out=$(realpath "${2:-$top/docs/images}")
if [ "${VORLANE_SHOTS_XVFB:-}" != 1 ]; then
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1600x1000x24" \
        env VORLANE_SHOTS_XVFB=1 bash "$0" "$build" "$out"
fi

work=$(mktemp -d)
tmux=(env -u TMUX tmux -S "$work/sock" -f "$work/conf")
xterm_pid=""
cleanup() {
    [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
    "${tmux[@]}" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
cat >"$work/conf" <<'CONF'
set -g status off
set -g default-terminal tmux-256color
set -as terminal-features ',xterm*:RGB'
CONF

# The issue past its first run, with the settings the setup screen offers.
"$build/vorlane-issue" build "$top/issue" "$work/run" >/dev/null
printf 'wait 3000\nkey Esc\nwait 3000\n' >"$work/first.txt"
(cd "$work" && "$build/vorlane" --display headless --dir run --script first.txt >/dev/null 2>&1) || true
rm -f "$work/run/vorlane.q9!"

"${tmux[@]}" new-session -d -s shots -x 80 -y 25 -e COLORTERM=truecolor -e SDL_AUDIODRIVER=dummy \
    "cd '$work' && exec '$build/vorlane' --display terminal --dir run"
xterm -fa 'DejaVu Sans Mono' -fs 13 -geometry 80x25+0+0 -b 0 -bg black -fg grey \
    -xrm 'XTerm*directColor: true' -xrm 'XTerm*cursorBlink: false' \
    -xrm 'XTerm*forceBoxChars: true' -T vorlane-shots \
    -e "${tmux[@]}" attach -t shots &
xterm_pid=$!

# wait_for TEXT: until the pane shows TEXT.
wait_for() {
    local i
    for i in $(seq 600); do
        "${tmux[@]}" capture-pane -p -t shots | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "terminal_shots.sh: never saw '$1'" >&2
    "${tmux[@]}" capture-pane -p -t shots >&2
    exit 1
}

shot() {
    sleep "${2:-1.5}"
    local window
    window=$(xdotool search --name '^vorlane-shots$' | head -1)
    import -window "$window" "$out/$1.png"
    echo "terminal_shots.sh: $out/$1.png"
}

# press PAUSE KEY...: the keys, then a pause for what they start.
press() {
    local pause=$1
    shift
    "${tmux[@]}" send-keys -t shots "$@"
    sleep "$pause"
}

wait_for "exit vorlane"
shot terminal-main-menu 3
press 0 M-o
wait_for "menu animation"
shot terminal-options
press 3 Escape
press 1 Down Down
press 0 Enter
wait_for "back to main menu"
sleep 2
press 1 Down Down
press 0 Enter
wait_for "pgup/dn"
shot terminal-reader
press 3 Escape
press 0 Escape
wait_for "exit vorlane"
sleep 2
press 1 Down Down
press 0 Enter
wait_for "summary of ansis"
sleep 2
press 4 Enter
shot terminal-gallery 1
press 0 Escape
wait_for "summary of ansis"
sleep 2
press 0 Escape
wait_for "exit vorlane"
press 2 M-s
shot terminal-saver 6
press 0 Escape
