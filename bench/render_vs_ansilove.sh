#!/usr/bin/env bash
# `vorlane-issue render` against ansilove on the same .ans files (the shared
# test art by default): each tool draws every file to PNG in turn, one
# process a file, and the rounds alternate between the two, so that both
# meet the machine alike. Prints each file's best time of each, the PNG
# sizes, and the ratio of the totals (ours / ansilove's; the goal: at most
# 0.5).
# Usage: bench/render_vs_ansilove.sh [VORLANE_ISSUE_TOOL [ANS_DIR [ROUNDS]]]
set -u

top=$(cd "$(dirname "$0")/.." && pwd)
tool=$(realpath "${1:-$top/build/vorlane-issue}")
art=${2:-$top/../shared/testdata/ans}
rounds=${3:-7}
if ! command -v ansilove >/dev/null 2>&1; then
    echo "render_vs_ansilove.sh: skipped: ansilove is not installed"
    exit 0
fi
shopt -s nullglob nocaseglob
files=("$art"/*.ans)
if [ ${#files[@]} -eq 0 ]; then
    echo "render_vs_ansilove.sh: skipped: no .ans files in $art"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }

declare -A best # "TOOL|FILE" -> the fastest round's nanoseconds
for round in $(seq "$rounds"); do
    for who in ours ansilove; do
        for f in "${files[@]}"; do
            name=$(basename "$f")
            out="$work/$who-$name.png"
            t0=$(now_ns)
            if [ "$who" = ours ]; then
                "$tool" render "$f" "$out" >/dev/null 2>&1 || echo "ours failed on $name" >&2
            else
                ansilove -o "$out" "$f" >/dev/null 2>&1 || echo "ansilove failed on $name" >&2
            fi
            t=$(($(now_ns) - t0))
            key="$who|$name"
            if [ -z "${best[$key]:-}" ] || [ "$t" -lt "${best[$key]}" ]; then
                best[$key]=$t
            fi
        done
    done
done

printf '%-16s %10s %10s %7s %10s %10s\n' "file" "ours ms" "ansilove" "ratio" "ours KB" "theirs KB"
ours_total=0
theirs_total=0
for f in "${files[@]}"; do
    name=$(basename "$f")
    o=${best["ours|$name"]}
    a=${best["ansilove|$name"]}
    ours_total=$((ours_total + o))
    theirs_total=$((theirs_total + a))
    awk -v n="$name" -v o="$o" -v a="$a" -v os="$(stat -c %s "$work/ours-$name.png" 2>/dev/null || echo 0)" \
        -v as="$(stat -c %s "$work/ansilove-$name.png" 2>/dev/null || echo 0)" \
        'BEGIN { printf "%-16s %10.1f %10.1f %7.2f %10.1f %10.1f\n", n, o / 1e6, a / 1e6, o / a, os / 1024, as / 1024 }'
done
awk -v o="$ours_total" -v a="$theirs_total" -v n="${#files[@]}" -v r="$rounds" 'BEGIN {
    printf "%-16s %10.1f %10.1f %7.2f\n", "all " n " files", o / 1e6, a / 1e6, o / a
    printf "ratio ours / ansilove: %.2f (best of %d rounds a file; goal: at most 0.50)\n", o / a, r }'
