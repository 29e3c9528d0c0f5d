#!/usr/bin/env bash
# The launcher from the command line: help, version and bad options with
# their statuses, a headless script that uses every command, the dumps it
# writes, the exit status against the trace, and the last screen on stdout.
# It looks only at the forms of what comes out (sizes, line counts, file
# headers, agreement between dumps), never at the magazine's own screens.
# Usage: launcher.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

vorlane=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export LC_ALL=C.UTF-8
# A run without --dir may make the reader's folder: here, never in the real home.
export HOME="$work/home"
unset XDG_DATA_HOME

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_status WANT GOT WHAT
expect_status() {
    [ "$2" -eq "$1" ] || fail "$3: status $2, expected $1"
}

# --- help and version ------------------------------------------------------
"$vorlane" --help >help.out 2>help.err
expect_status 0 $? "--help"
for option in --dir --display --script --time --trace --no-sound --no-vga --windows \
    --heap --scale --fullscreen --aspect --version; do
    grep -q -- "$option" help.out || fail "--help does not mention $option"
done

"$vorlane" --version >version.out 2>&1
expect_status 0 $? "--version"
grep -Eqx 'vorlane [0-9]+(\.[0-9]+)+' version.out || fail "--version printed '$(cat version.out)'"

# --- bad options: a message on stderr, nothing on stdout, status 2 ---------
echo "wait 10" >ok-script.txt
bad_options=(
    "--bogus"
    "--display vga"
    "--time 24:00:00"
    "--time noon"
    "--windows 3"
    "--heap -1"
    "--heap 700000"
    "--scale 0"
    "--dir /no/such/directory"
    "--script /no/such/script.txt"
    "--script ok-script.txt --display sdl"
    "--display headless --trace /no/such/dir/trace.log"
)
for options in "${bad_options[@]}"; do
    # shellcheck disable=SC2086
    "$vorlane" $options >bad.out 2>bad.err
    expect_status 2 $? "$options"
    [ -s bad.err ] || fail "$options: no message on stderr"
    [ -s bad.out ] && fail "$options: wrote to stdout"
done

# --- a bad script line stops everything before the run ---------------------
printf 'snap early.png\n# fine so far\nwait soon\n' >bad-script.txt
"$vorlane" --display headless --script bad-script.txt >bad.out 2>bad.err
expect_status 2 $? "bad script"
grep -q 'bad-script.txt:3:' bad.err || fail "bad script: message does not name line 3: $(cat bad.err)"
[ -e early.png ] && fail "bad script: a command ran before the script was refused"
[ -e home ] && fail "bad script: a refused run made the reader's folder"

# --- the magazine's directory: the built issue when there is one -----------
mkdir rundir shots
issue_dir=$(dirname "$vorlane")/issue
for f in "$issue_dir"/vorlane.001 "$issue_dir"/vorlane.002; do
    [ -f "$f" ] && cp "$f" rundir/
done

# The status of a run, as its trace's last line tells it.
status_in_trace() {
    local last
    last=$(tail -n 1 "$1")
    case "$last" in
    *" exit "*) echo "${last##* exit }" ;;
    *" power off "*) echo "${last##* power off }" ;;
    *) echo "none" ;;
    esac
}

# The trace: one event a line, machine milliseconds first, never going back.
check_trace() {
    awk -v what="$1" '
        !/^[0-9]+ [^ ]/ { print "FAIL: " what ": trace line " NR " is \"" $0 "\""; bad = 1 }
        $1 < last { print "FAIL: " what ": trace time goes back at line " NR; bad = 1 }
        { last = $1 }
        END { exit bad }' "$2" >&2 || failures=$((failures + 1))
}

# --- every script command ---------------------------------------------------
"$vorlane" --display headless --dir rundir --script "$here/fixtures/launcher_every_command.txt" \
    --trace every.trace >every.out 2>every.err
status=$?
traced=$(status_in_trace every.trace)
[ "$traced" = "$status" ] || fail "every command: status $status, the trace ends with '$traced'"
case "$status" in
0 | 1 | 124 | 255) ;;
*) fail "every command: status $status is neither the magazine's nor the script's end" ;;
esac
check_trace "every command" every.trace

for png in shots/first.png shots/last.png; do
    if [ ! -f "$png" ]; then
        fail "$png not written"
        continue
    fi
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
        fail "$png is not a PNG"
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
    height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    { [ "$width" -eq 720 ] || [ "$width" -eq 640 ]; } && [ "$height" -eq 400 ] ||
        fail "$png is ${width}x${height}, not 720x400 or 640x400"
done

for cells in shots/first.bin shots/end.bin; do
    [ "$(stat -c %s "$cells" 2>/dev/null)" = 4000 ] || fail "$cells is not 4000 bytes"
done

# A text dump: 25 lines of exactly 80 characters, the same page as the cells
# beside it (printable ASCII compared, anything else as '?').
check_text_dump() {
    local text=$1 cells=$2 count=0 line
    while IFS= read -r line; do
        count=$((count + 1))
        [ "${#line}" -eq 80 ] || fail "$text line $count has ${#line} characters"
    done <"$text"
    [ "$count" -eq 25 ] || fail "$text has $count lines"
    [ "$(tail -c 1 "$text" | od -An -tx1 | tr -d ' ')" = "0a" ] || fail "$text: last line unended"
    od -An -v -tu1 -w2 "$cells" |
        awk '{ c = $1; if (c == 0) c = 32; if (c >= 32 && c < 127) printf "%c", c; else printf "?";
               if (NR % 80 == 0) printf "\n" }' >"$text.from-cells"
    sed 's/[^ -~]/?/g' "$text" | cmp -s - "$text.from-cells" ||
        fail "$text and $cells show different pages"
}
check_text_dump shots/first.txt shots/first.bin
check_text_dump shots/end.txt shots/end.bin

# State dumps: every field, 64 DAC entries of 6 bits, time within the script.
json_number() { sed -n "s/.*\"$1\": \([0-9]*\).*/\1/p" "$2" | head -n 1; }
for state in shots/first.json shots/last.json; do
    for field in video_mode cell_width blink cursor row column visible start end \
        display_start preset_row_scan dac font music installed playing module time_ms; do
        grep -q "\"$field\":" "$state" || fail "$state has no $field"
    done
    entries=$(grep -o '\[[0-9]*,[0-9]*,[0-9]*\]' "$state" | wc -l)
    [ "$entries" -eq 64 ] || fail "$state has $entries DAC entries"
    grep -o '\[[0-9]*,[0-9]*,[0-9]*\]' "$state" | tr -d '[]' | tr ',' '\n' |
        awk '$1 > 63 { bad = 1 } END { exit bad }' || fail "$state has a DAC value above 63"
    width=$(json_number cell_width "$state")
    { [ "$width" = 8 ] || [ "$width" = 9 ]; } || fail "$state: cell width '$width'"
    grep -Eq '"font": ([0-9]+|null),' "$state" || fail "$state: font is neither an entry nor null"
done
first_ms=$(json_number time_ms shots/first.json)
last_ms=$(json_number time_ms shots/last.json)
if [ "$status" -eq 124 ]; then
    # The run lasted the whole script: every dump was taken at its script time.
    [ "$first_ms" = 100 ] || fail "first state at $first_ms ms, scripted at 100"
    [ "$last_ms" = 950 ] || fail "last state at $last_ms ms, scripted at 950"
    [ -s every.out ] && fail "a run stopped by its script wrote a screen to stdout"
else
    # The magazine ended first: the dumps still to come show its last screen.
    [ "$first_ms" -le 100 ] && [ "$last_ms" -le 950 ] && [ "$first_ms" -le "$last_ms" ] ||
        fail "state times $first_ms and $last_ms ms do not fit the script"
    # Standard output (not a terminal) is that screen as plain text: the
    # text dump less its trailing blanks and empty bottom rows.
    grep -q $'\x1b' every.out && fail "colour codes on stdout that is not a terminal"
    sed -e 's/\(\xc2\xa0\| \)*$//' shots/end.txt |
        sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}' >end.expected
    cmp -s end.expected every.out || fail "stdout is not the last screen: $(diff end.expected every.out | head -5)"
fi

# --- on a terminal the last screen keeps its colours -----------------------
# Without the issue the magazine stops early with a message; whatever it
# leaves, the terminal's copy is the plain copy with SGR colour sequences.
# Both copies are compared without trailing blanks and empty bottom rows,
# which the coloured copy keeps when they have a background colour.
normalise_screen() {
    tr -d '\r' | sed -e 's/\x1b\[[0-9;]*m//g' -e 's/\(\xc2\xa0\| \)*$//' |
        sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}
mkdir emptydir
"$vorlane" --display headless --dir emptydir >plain.out 2>/dev/null
plain_status=$?
# (script needs a pseudo-terminal: a build chroot may have none.)
if command -v script >/dev/null && script -q -e -c true /dev/null >/dev/null 2>&1 </dev/null; then
    script -q -e -c "$(printf '%q' "$vorlane") --display headless --dir emptydir 2>/dev/null" /dev/null \
        >tty.out 2>/dev/null </dev/null
    expect_status "$plain_status" $? "on a terminal"
    if [ -s plain.out ]; then
        grep -q $'\x1b\\[0;' tty.out || fail "no colours on the terminal's copy of the screen"
    fi
    grep -q $'\x1b' plain.out && fail "colour codes in the plain copy of the screen"
    cmp -s <(normalise_screen <tty.out) <(normalise_screen <plain.out) ||
        fail "the terminal's copy shows other text than the plain copy"
else
    echo "note: no 'script' command or no pseudo-terminal, the terminal copy is not checked" >&2
fi

# --- the machine options reach a run; the script's end stops it -----------
printf 'wait 30000\n' >long-wait.txt
"$vorlane" --display headless --dir rundir --script long-wait.txt --no-sound --no-vga \
    --windows 4.0 --heap 300000 --time 12:00:00 --trace options.trace >options.out 2>options.err
status=$?
traced=$(status_in_trace options.trace)
[ "$traced" = "$status" ] || fail "machine options: status $status, the trace ends with '$traced'"
[ -s options.err ] && fail "machine options: unexpected messages: $(cat options.err)"
check_trace "machine options" options.trace

# --- a dump that cannot be written is reported, the run goes on to its end,
# and its status says that an output was lost (3) -----------------------------
printf 'text no/such/dir/t.txt\nwait 10\n' >unwritable.txt
"$vorlane" --display headless --dir rundir --script unwritable.txt --trace unwritable.trace \
    >/dev/null 2>unwritable.err
status=$?
grep -q "line 1: cannot write 'no/such/dir/t.txt': No such file or directory" unwritable.err ||
    fail "unwritable dump: no message naming line 1, the path and the reason: $(cat unwritable.err)"
case "$(status_in_trace unwritable.trace)" in
0 | 124) [ "$status" -eq 3 ] || fail "unwritable dump: status $status, expected 3" ;;
*) [ "$(status_in_trace unwritable.trace)" = "$status" ] || fail "unwritable dump: status $status" ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "launcher: all checks passed"
