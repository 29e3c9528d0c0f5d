#!/usr/bin/env bash
# What vorlane and vorlane-issue write where the user tells them to: a
# device or a pipe is written to and never removed or replaced, a regular
# file that cannot be written in full stays as it was (a full disk, made as
# a small file system of the test's own in a private mount namespace), a
# link is replaced and its target left alone, and every output that fails
# is said on standard error and in the exit status (3).
# Usage: outputs.sh VORLANE_BINARY VORLANE_ISSUE_TOOL
set -u

vorlane=$(realpath "$1")
issue_tool=$(realpath "$2")
# Every run is stopped should it block (status 124).
tool() { timeout 60 "$issue_tool" "$@"; }

# A private mount namespace, so that the small file system below is the
# test's alone and vanishes with it.
if [ "${VORLANE_OUTPUTS_PRIVATE:-}" != 1 ]; then
    for how in "-m" "-rm"; do
        if unshare $how true 2>/dev/null; then
            exec unshare $how env VORLANE_OUTPUTS_PRIVATE=1 bash "$0" "$@"
        fi
    done
    echo "outputs.sh: note: no private mount namespace, the full-disk cases are skipped"
fi

. "$(dirname "$(realpath "$0")")/../support/e2e.sh"
trap 'umount "$work/small" 2>/dev/null; rm -rf "$work"' EXIT

# A run of the magazine in an empty folder: it stops at once with its
# message (status 0), and the script's dumps show that last screen.
mkdir empty
run_script() {
    printf '%s\n' "$@" >script.txt
    timeout 60 "$vorlane" --display headless --dir empty --script script.txt >out.txt 2>err.txt
}
is_png() { [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

# --- a device: written to, never removed ---------------------------------
if mknod dev-full c 1 7 2>/dev/null && mknod dev-null c 1 3 2>/dev/null; then
    for dump in "snap dev-full" "text dev-full" "cells dev-full" "state dev-full"; do
        run_script "$dump"
        status=$?
        [ -c dev-full ] || fail "$dump: the device node is gone"
        [ "$status" -eq 3 ] || fail "$dump: status $status, expected 3"
        grep -q "dev-full': No space left on device" err.txt ||
            fail "$dump: the message does not name the path and the reason: $(cat err.txt)"
        mknod dev-full c 1 7 2>/dev/null
    done
    tool render screen0 dev-full 2>err.txt
    status=$?
    [ -c dev-full ] || fail "render to a device: the device node is gone"
    [ "$status" -eq 1 ] || fail "render to a device: status $status"
    grep -q "No space left on device" err.txt || fail "render: no reason given: $(cat err.txt)"
    mknod dev-full c 1 7 2>/dev/null

    # Standard output is an output too: the last screen lost says so.
    timeout 60 "$vorlane" --display headless --dir empty >dev-full 2>err.txt
    status=$?
    [ "$status" -eq 3 ] || fail "the last screen to a full device: status $status"
    grep -q "last screen is lost" err.txt || fail "the last screen lost: $(cat err.txt)"

    run_script "snap dev-null"
    status=$?
    { [ "$status" -eq 0 ] && [ -c dev-null ] && [ ! -s err.txt ]; } ||
        fail "snap to a null device: status $status, $(cat err.txt)"

    # The trace and the sound file on a full device: the run says so.
    printf 'wait 10\n' >script.txt
    timeout 60 "$vorlane" --display headless --dir empty --script script.txt --trace dev-full \
        >/dev/null 2>err.txt
    status=$?
    [ "$status" -eq 3 ] || fail "trace to a full device: status $status"
    grep -q "trace.*dev-full': No space left on device" err.txt ||
        fail "trace to a full device: $(cat err.txt)"
    [ -c dev-full ] || fail "trace: the device node is gone"
    timeout 60 "$vorlane" --display headless --dir empty --script script.txt --wav dev-full \
        >/dev/null 2>err.txt
    status=$?
    # The header already fails: nothing runs, as for a file that cannot be made.
    [ "$status" -eq 2 ] || fail "sound to a full device: status $status"
    grep -q "sound file 'dev-full': No space left on device" err.txt ||
        fail "sound to a full device: $(cat err.txt)"
    [ -c dev-full ] || fail "wav: the device node is gone"
else
    echo "outputs.sh: note: cannot make device nodes here, the device cases are skipped"
fi

# --- a pipe: read by whoever reads it; nobody reading is said at once -----
mkfifo pipe
timeout 60 cat pipe >from-pipe &
reader=$!
run_script "snap pipe"
status=$?
wait "$reader"
[ "$status" -eq 0 ] || fail "snap into a read pipe: status $status, $(cat err.txt)"
[ -p pipe ] || fail "snap into a pipe: the pipe is gone"
is_png from-pipe || fail "snap into a pipe: the reader got no PNG"
run_script "snap pipe" "text pipe"
status=$?
[ "$status" -eq 3 ] || fail "a pipe nobody reads: status $status (124: the run hung)"
[ "$(grep -c "'pipe': nothing is reading from it" err.txt)" -eq 2 ] ||
    fail "a pipe nobody reads: $(cat err.txt)"
tool render screen0 pipe 2>err.txt
[ $? -eq 1 ] || fail "render into a pipe nobody reads: not refused"

# --- a link is replaced, its target left alone ----------------------------
echo "the target" >target.txt
ln -s target.txt link.txt
run_script "text link.txt"
[ "$(cat target.txt)" = "the target" ] || fail "a text dump wrote through a link"
{ [ -f link.txt ] && [ ! -L link.txt ] && [ "$(wc -l <link.txt)" -eq 25 ]; } ||
    fail "a text dump did not replace the link with the dump"

# --- a file that was there stays whole when the disk is full -------------
if [ "${VORLANE_OUTPUTS_PRIVATE:-}" = 1 ] && mkdir small &&
    mount -t tmpfs -o size=64k vorlane-test small 2>/dev/null; then
    printf 'the old picture' >small/shot.png
    printf 'the old text' >small/page.txt
    : >empty.txt
    tool pack empty.txt small/vorlane.001 2>/dev/null
    cp small/vorlane.001 vorlane.001.before
    # Fill the rest of the file system.
    dd if=/dev/zero of=small/filler bs=4k 2>/dev/null
    run_script "snap small/shot.png" "text small/page.txt"
    status=$?
    [ "$status" -eq 3 ] || fail "full disk: status $status"
    [ "$(cat small/shot.png)" = "the old picture" ] || fail "full disk: the old picture was lost"
    [ "$(cat small/page.txt)" = "the old text" ] || fail "full disk: the old text was lost"
    [ "$(grep -c "No space left on device" err.txt)" -eq 2 ] || fail "full disk: $(cat err.txt)"
    tool render screen0 small/shot.png 2>err.txt
    [ $? -eq 1 ] || fail "full disk: render did not fail"
    [ "$(cat small/shot.png)" = "the old picture" ] || fail "full disk: render lost the old picture"
    head -c 20000 /dev/urandom >big.txt
    tool pack big.txt small/vorlane.001 2>err.txt
    [ $? -eq 1 ] || fail "full disk: pack did not fail"
    cmp -s small/vorlane.001 vorlane.001.before || fail "full disk: pack spoilt the old file"
    printf 'wait 10\n' >script.txt
    timeout 60 "$vorlane" --display headless --dir empty --script script.txt --trace small/trace.txt \
        >/dev/null 2>err.txt
    status=$?
    [ "$status" -eq 3 ] || fail "trace on a full disk: status $status"
    grep -q "trace" err.txt || fail "trace on a full disk: $(cat err.txt)"
    leftovers=$(find small -name '*.??????' | head -3)
    [ -z "$leftovers" ] || fail "full disk: temporary files left behind: $leftovers"
    umount small
fi

finish outputs.sh
