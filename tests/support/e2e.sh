# Sourced by the end-to-end scripts under tests/e2e: a scratch folder of the
# script's own to work in (removed at the end, whatever happens), and the
# failed checks counted and said.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export LC_ALL=C.UTF-8

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# finish NAME: ends the script, with status 1 after any failed check.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$1: $failures failure(s)" >&2
        exit 1
    fi
    echo "$1: all checks passed"
    exit 0
}
