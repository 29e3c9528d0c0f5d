#!/usr/bin/env bash
# `vorlane-issue render` against ansilove on the same .ans files (the shared
# test art by default): each tool draws every file to PNG in turn, one
# process a file, and the rounds alternate between the two, so that both
# meet the machine alike. Prints each file's best time of each (wall clock,
# and the processor time of its process, to the millisecond), the PNG
# sizes, and the ratios of the totals (ours / ansilove's; the goals: at most
# 0.5 of the time, and no file bigger than ansilove's).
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
# Runs one tool on one file: prints "WALL_NS CPU_NS", the wall-clock time
# and the processor time (user and system) of its process, from bash's own
# timing of the command.
run_one() {
    local who=$1 f=$2 out=$3 times
    local -a command
    if [ "$who" = ours ]; then
        command=("$tool" render "$f" "$out")
    else
        command=(ansilove -o "$out" "$f")
    fi
    times=$({ TIMEFORMAT='%3R %3U %3S'; time "${command[@]}" >/dev/null 2>&1; } 2>&1)
    [ -s "$out" ] || echo "$who failed on $(basename "$f")" >&2
    awk '{ printf "%d %d\n", $1 * 1e9, ($2 + $3) * 1e9 }' <<<"$times"
}

declare -A best best_cpu # "TOOL|FILE" -> the fastest round's nanoseconds
for round in $(seq "$rounds"); do
    for who in ours ansilove; do
        for f in "${files[@]}"; do
            name=$(basename "$f")
            read -r t cpu < <(run_one "$who" "$f" "$work/$who-$name.png")
            key="$who|$name"
            if [ -z "${best[$key]:-}" ] || [ "$t" -lt "${best[$key]}" ]; then
                best[$key]=$t
            fi
            if [ -z "${best_cpu[$key]:-}" ] || [ "$cpu" -lt "${best_cpu[$key]}" ]; then
                best_cpu[$key]=$cpu
            fi
        done
    done
done

printf '%-18s %8s %8s %6s %8s %8s %6s %9s %9s %6s\n' "file" "ours ms" "theirs" "ratio" \
    "ours cpu" "theirs" "ratio" "ours KB" "theirs KB" "ratio"
ours_total=0 theirs_total=0 ours_cpu=0 theirs_cpu=0 ours_bytes=0 theirs_bytes=0 bigger=0
for f in "${files[@]}"; do
    name=$(basename "$f")
    o=${best["ours|$name"]} a=${best["ansilove|$name"]}
    oc=${best_cpu["ours|$name"]} ac=${best_cpu["ansilove|$name"]}
    os=$(stat -c %s "$work/ours-$name.png" 2>/dev/null || echo 0)
    as=$(stat -c %s "$work/ansilove-$name.png" 2>/dev/null || echo 0)
    ours_total=$((ours_total + o)) theirs_total=$((theirs_total + a))
    ours_cpu=$((ours_cpu + oc)) theirs_cpu=$((theirs_cpu + ac))
    ours_bytes=$((ours_bytes + os)) theirs_bytes=$((theirs_bytes + as))
    [ "$os" -gt "$as" ] && bigger=$((bigger + 1))
    awk -v n="$name" -v o="$o" -v a="$a" -v oc="$oc" -v ac="$ac" -v os="$os" -v as="$as" 'BEGIN {
        printf "%-18s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f %9.1f %9.1f %6.2f\n", n, o / 1e6, a / 1e6,
            o / a, oc / 1e6, ac / 1e6, (ac > 0 ? oc / ac : 0), os / 1024, as / 1024, os / as }'
done
awk -v o="$ours_total" -v a="$theirs_total" -v oc="$ours_cpu" -v ac="$theirs_cpu" \
    -v os="$ours_bytes" -v as="$theirs_bytes" -v n="${#files[@]}" -v r="$rounds" -v b="$bigger" \
    'BEGIN {
    printf "%-18s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f %9.1f %9.1f %6.2f\n", "all " n " files",
        o / 1e6, a / 1e6, o / a, oc / 1e6, ac / 1e6, oc / ac, os / 1024, as / 1024, os / as
    printf "time ours / ansilove: %.2f wall, %.2f processor (best of %d rounds a file; goal: at most 0.50)\n", o / a, oc / ac, r
    printf "files of ours bigger than ansilove'\''s: %d of %d (goal: none)\n", b, n }'
