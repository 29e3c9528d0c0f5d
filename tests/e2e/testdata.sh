#!/usr/bin/env bash
# A clone alone passes the tests: run where the reference material beside
# the checkout (../shared/testdata) is not, the tests that need it skip and
# name what is missing, and fail nothing.
# Usage: testdata.sh VORLANE_BINARY [VORLANE_ISSUE_TOOL]
set -u

tests=$(dirname "$(realpath "$1")")/vorlane_tests
if [ ! -x "$tests" ]; then
    echo "FAIL: no test program at $tests" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

needs_testdata='RenderColours.TheSixteenTextColoursAsForegroundsAndBrightBackgrounds'
needs_testdata+=':VideoBiosPalettes.ModeSetsLoadTheReferenceDacAndAttributeMap'
needs_testdata+=':RadReader.ReadsAModuleWeDidNotMake'
needs_testdata+=':RadReplayReference.EveryTickOfAPassWritesWhatTheReferencePlayerWrote'
needs_testdata+=':AnsiConformance.SharedArtMatchesTheOtherRenderer'

VORLANE_TESTDATA="$work/no-testdata" env -u VORLANE_REQUIRE_TESTDATA "$tests" \
    --gtest_filter="$needs_testdata" >"$work/out.txt" 2>&1
status=$?
failures=0
if [ "$status" -ne 0 ]; then
    echo "FAIL: without the reference material the tests end with status $status:" >&2
    grep -E 'FAILED|Failure|error' "$work/out.txt" | head -20 >&2
    failures=1
fi
skipped=$(grep -c '^\[  SKIPPED \]' "$work/out.txt")
# gtest lists each skipped test twice: as it runs and in the summary.
if [ "$skipped" -lt 5 ]; then
    echo "FAIL: $skipped skip lines, expected the five tests to skip" >&2
    failures=1
fi
grep -q "no-testdata/vga/vga_palettes.txt is missing" "$work/out.txt" ||
    { echo "FAIL: no skip names the missing palette table" >&2; failures=1; }
# Where the run requires the material (CI), the same tests fail instead.
VORLANE_TESTDATA="$work/no-testdata" VORLANE_REQUIRE_TESTDATA=1 "$tests" \
    --gtest_filter="$needs_testdata" >"$work/required.txt" 2>&1 &&
    { echo "FAIL: with the material required, its absence passed" >&2; failures=1; }
failed=$(grep -c '^\[  FAILED  \].*\.' "$work/required.txt")
# Each failed test is listed twice: as it ends and in the summary.
if [ "$failed" -lt 10 ]; then
    echo "FAIL: $failed failure lines with the material required, expected the five tests to fail" >&2
    failures=1
fi
[ "$failures" -eq 0 ] && echo "testdata.sh: all checks passed"
exit "$failures"
