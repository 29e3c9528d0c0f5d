#!/usr/bin/env bash
# A short run of the parsers' libFuzzer harnesses (fuzz/): the fuzz build is
# configured and built in fuzz/ of the build tree the test runs in (build/
# of the checkout, never the source tree itself), then each harness
# runs for a fixed number of inputs (about ten seconds at most; inputs of
# up to 64 KB, at most 256 MB in one allocation and 512 MB in all) from its
# seed corpus under fuzz/corpus/, the RAD harness also from the songs of the
# build it is run from. Fails when a harness crashes or a check in it traps.
# Skips when clang++ is missing. Usage: fuzz.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

top=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(pwd)
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is not installed; skipped"
    exit 0
fi

fuzz_build="$build_dir/fuzz"
jobs=$(nproc)
if ! cmake -S "$top" -B "$fuzz_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_FUZZ=ON -DVORLANE_WERROR=ON >"$fuzz_build.configure.log" 2>&1; then
    cat "$fuzz_build.configure.log" >&2
    echo "FAIL: the fuzz build does not configure" >&2
    exit 1
fi
rm -f "$fuzz_build.configure.log"
if ! ninja -C "$fuzz_build" -j "$jobs" fuzzers >/dev/null 2>"$fuzz_build.log"; then
    ninja -C "$fuzz_build" -j "$jobs" fuzzers 2>&1 | tail -40 >&2
    echo "FAIL: the fuzz build does not build" >&2
    exit 1
fi
rm -f "$fuzz_build.log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for name in ansi settings sections rad; do
    harness="$fuzz_build/${name}_fuzz"
    corpus="$work/$name"
    mkdir -p "$corpus" "$work/$name.crash"
    cp "$top/fuzz/corpus/$name/"* "$corpus/"
    if [ "$name" = rad ] && compgen -G "$build_dir/songs/*.rad" >/dev/null; then
        cp "$build_dir/songs/"*.rad "$corpus/"
    fi
    # A harness's dictionary of tokens, when it has one (fuzz/NAME.dict).
    dict=()
    [ -f "$top/fuzz/$name.dict" ] && dict=(-dict="$top/fuzz/$name.dict")
    # The working corpus grows in $work only; the committed seeds stay as they are.
    if "$harness" "${dict[@]}" -runs=20000 -max_total_time=10 -max_len=65536 -len_control=0 \
        -rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10 \
        -artifact_prefix="$work/$name.crash/" -print_final_stats=1 "$corpus" \
        >"$work/$name.log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
        echo "$name: ${runs:-?} inputs, no crash"
    else
        echo "FAIL: $name harness crashed:" >&2
        grep -E 'ERROR|SUMMARY|Test unit written|deadly signal|runtime error' "$work/$name.log" >&2
        for input in "$work/$name.crash/"*; do
            [ -f "$input" ] && echo "input ($(basename "$input")): $(head -c 200 "$input" | od -An -tx1 | head -4)" >&2
        done
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
