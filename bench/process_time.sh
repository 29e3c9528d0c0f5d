# Sourced by the benchmarks that measure a running vorlane: the processor
# time of a process's threads, from /proc.

# Nanoseconds every thread of the process PID has run.
cpu_ns() {
    local total=0 t ns
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null || continue
        total=$((total + ns))
    done
    echo "$total"
}

# Each thread's nanoseconds: "TID NAME NS" lines.
thread_ns() {
    local t
    for t in /proc/"$1"/task/*; do
        echo "$(basename "$t") $(tr ' ' '_' <"$t/comm") $(cut -d' ' -f1 "$t/schedstat")"
    done 2>/dev/null | sort
}
