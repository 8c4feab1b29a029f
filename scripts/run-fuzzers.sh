#!/usr/bin/env bash
# Runs fuzz targets built with libFuzzer: run-fuzzers.sh <folder of fuzz_* programs> [target names...].
# Each runs FUZZ_SECONDS (default 60) from its seed corpus (fuzz/corpus/<name>/, never written to) and a working
# corpus beside the programs; inputs that fail land in <folder>/findings/<name>/. Exits 1 when any target failed.
# FUZZ_KEEP_GOING=1 runs each target in fork mode, going on after a failure to collect every failing input.
set -u
cd "$(dirname "$0")/.."

# Absolute paths throughout: the targets change their working folder.
bin=$(realpath "${1:?usage: run-fuzzers.sh <folder of fuzz programs> [target names...]}")
shift
seconds=${FUZZ_SECONDS:-60}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$bin"/fuzz_*; do
        [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
    done
fi

failed=()
for name in "${targets[@]}"; do
    program="$bin/fuzz_$name"
    [ -x "$program" ] || { echo "no fuzz program $program" >&2; failed+=("$name"); continue; }
    work="$bin/work/$name"
    findings="$bin/findings/$name"
    mkdir -p "$work" "$findings"
    dict=()
    [ -f "fuzz/$name.dict" ] && dict=(-dict="$PWD/fuzz/$name.dict")
    mode=(-print_final_stats=1)
    [ "${FUZZ_KEEP_GOING:-0}" = 1 ] && mode=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    # The targets' temporary folders (and libFuzzer's), removed after the run. In memory where the system has a
    # memory file system: the settings store flushes every value it writes, which on a disk costs milliseconds.
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        TMPDIR=$(mktemp -d "/dev/shm/tavolin-fuzz-$name.XXXXXX")
    else
        TMPDIR="$bin/tmp/$name"
        mkdir -p "$TMPDIR"
    fi
    export TMPDIR
    echo "=== $name: $seconds s"
    # Standard output is closed: the readers' reports of bad data would drown the fuzzer's own lines.
    if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -close_fd_mask=1 "${mode[@]}" -artifact_prefix="$findings/" "${dict[@]}" \
        "$work" "$PWD/fuzz/corpus/$name" 2>"$bin/$name.log"; then
        failed+=("$name")
    fi
    rm -rf "$TMPDIR"
    grep -E "^#[0-9]+.*(DONE|pulse|cov:)|stat::number_of_executed_units|stat::peak_rss_mb|ERROR|SUMMARY" \
        "$bin/$name.log" | tail -n 6
    # Failing inputs found in fork mode make the run fail too.
    [ -n "$(ls -A "$findings")" ] && [[ ! " ${failed[*]} " == *" $name "* ]] && failed+=("$name")
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that found a fault: ${failed[*]} (inputs in $bin/findings/, logs in $bin/*.log)"
    exit 1
fi
