#!/usr/bin/env bash
# The magazine's own files as a user's folder may hold them: a named pipe
# or a device under the name of the article file, the working copy or the
# settings file is no DOS file, so opening it fails (access denied) and the
# run ends as it does for a file it cannot open, instead of blocking for
# ever; a link where the working copy goes is never written through; the
# settings are flushed to the disk before they replace the old file.
# Usage: dos_files.sh VORLANE_BINARY VORLANE_ISSUE_TOOL
set -u

vorlane=$(realpath "$1")
issue_tool=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../support/e2e.sh"

printf 'article0\r\n1\r\nhello\r\n' >copy.txt
"$issue_tool" pack copy.txt article.001 || exit 1
settings=$'menu_animation=off\r\ntimer_animation=off\r\nscreen_saver_active=off\r\n'
printf 'wait 4000\n' >short.txt
# Past the intro to the main menu, and out again: the orderly end.
printf 'wait 12000\nkey Esc\nwait 4000\n' >orderly.txt

# run CASE SCRIPT: runs the magazine in folder CASE, killed after 30 s
# (status 137) should it block.
run() {
    timeout -s KILL 30 "$vorlane" --display headless --dir "$1" --script "$2" \
        --trace "$1.trace" >"$1.out" 2>"$1.err"
}

# expect CASE STATUS TEXT: the run's status and a line of its last screen.
expect() {
    local status=$2
    [ "$status" -eq 137 ] && status="killed: it blocked"
    [ "$status" = "$3" ] || fail "$1: status $status, expected $3"
    grep -qF "$4" "$1.out" || fail "$1: the screen does not say '$4': $(head -c 300 "$1.out")"
}

# --- a pipe as the article file: read as a file that cannot be opened -------
mkdir pipe-001
mkfifo pipe-001/vorlane.001
run pipe-001 short.txt
expect pipe-001 $? 1 "error: file not open"
grep -q "file failed vorlane.001 5" pipe-001.trace || fail "pipe-001: no access denied traced"
[ -p pipe-001/vorlane.001 ] || fail "pipe-001: the pipe is gone"

# --- a pipe or a device as the working copy ---------------------------------
mkdir pipe-q9
cp article.001 pipe-q9/vorlane.001
mkfifo pipe-q9/vorlane.q9!
run pipe-q9 short.txt
expect pipe-q9 $? 1 "error: file not open"
grep -q "file failed vorlane.q9! 5" pipe-q9.trace || fail "pipe-q9: no access denied traced"

# --- a link where the working copy goes: its target is never written --------
mkdir link-q9
cp article.001 link-q9/vorlane.001
printf 'precious\n' >precious.txt
ln -s "$work/precious.txt" link-q9/vorlane.q9!
run link-q9 short.txt
expect link-q9 $? 1 "error: file not open"
[ "$(cat precious.txt)" = precious ] || fail "link-q9: the link's target was written"

# --- a hard link where the working copy goes: its other name keeps its bytes -
mkdir hard-q9
cp article.001 hard-q9/vorlane.001
printf '%s' "$settings" >hard-q9/vorlane.ini
printf 'victim\n' >victim.txt
ln victim.txt hard-q9/vorlane.q9!
run hard-q9 orderly.txt
status=$?
[ "$status" -eq 0 ] || fail "hard-q9: status $status"
[ "$(cat victim.txt)" = victim ] || fail "hard-q9: the other name's file was written"
[ ! -e hard-q9/vorlane.q9! ] || fail "hard-q9: the working copy is left"

# --- a settings file that cannot be written is named on standard error ------
mkdir ro-ini
cp article.001 ro-ini/vorlane.001
printf '%s' "$settings" >ro-ini/vorlane.ini
chmod 444 ro-ini/vorlane.ini
run ro-ini orderly.txt
expect ro-ini $? 1 "error: file access denied"
grep -qF "ro-ini/vorlane.ini: error 5 (access denied)" ro-ini.err ||
    fail "ro-ini: standard error does not name the settings file: $(cat ro-ini.err)"

# --- the settings file as a pipe, or as a link to an endless device ---------
mkdir pipe-ini
cp article.001 pipe-ini/vorlane.001
mkfifo pipe-ini/vorlane.ini
run pipe-ini short.txt
expect pipe-ini $? 1 "error: file access denied"
mkdir zero-ini
cp article.001 zero-ini/vorlane.001
ln -s /dev/zero zero-ini/vorlane.ini
run zero-ini short.txt
expect zero-ini $? 1 "error: file access denied"

# --- the settings reach the disk before they replace the old file ------------
if command -v strace >/dev/null 2>&1 && strace -o /dev/null true 2>/dev/null; then
    mkdir synced
    cp article.001 synced/vorlane.001
    printf '%s' "$settings" >synced/vorlane.ini
    # (A leak check cannot run under strace: a sanitizer build skips it here.)
    ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
        strace -f -qq -o synced.strace -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 \
        timeout -s KILL 60 "$vorlane" --display headless --dir synced --script orderly.txt \
        >/dev/null 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "synced: status $status"
    # The new settings file opened, flushed by its descriptor, then renamed.
    temporary='vorlane\.ini\.[A-Za-z0-9]{6}"'
    opened=$(grep -nE "openat\(.*$temporary" synced.strace | head -1)
    fd=${opened##*= }
    synced_at=$(grep -nE "fsync\($fd\)" synced.strace | cut -d: -f1 |
        awk -v after="${opened%%:*}" '$1 > after { print; exit }')
    renamed_at=$(grep -nE "rename.*$temporary.*vorlane\.ini\"" synced.strace | head -1 | cut -d: -f1)
    { [ -n "$opened" ] && [ -n "$synced_at" ] && [ -n "$renamed_at" ] &&
        [ "$synced_at" -lt "$renamed_at" ]; } ||
        fail "synced: the new settings file is not flushed before it replaces the old one"
else
    echo "dos_files.sh: note: strace cannot run here, the flush before the rename is not checked"
fi

finish dos_files.sh
