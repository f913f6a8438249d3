#!/usr/bin/env bash
# Builds every fuzz target (the "fuzz" preset, clang) and runs each for
# SECONDS seconds, all at the same time (each is one process on a core of
# its own), then prints for each target how many inputs it ran and what it
# found. Exits 1 when any target found a fault; the
# input that shows it is kept in build/fuzz/findings/.
#
#   fuzz/run.sh SECONDS [TARGET...]     all targets, or only those named
#
# The corpus each target grows is kept in build/fuzz/corpus/TARGET, so later
# runs start from what earlier ones reached.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

mkdir -p "$build/corpus" "$build/findings" "$build/logs"

# Runs one target and writes its line of the summary to $build/logs/NAME.result;
# the status tells whether it found a fault.
run_target() {
    local name=$1 exe=$2 seeds=$3 dictionary=$4 max_len=$5
    local corpus=$build/corpus/$name log=$build/logs/$name.log
    mkdir -p "$corpus"
    local options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 -artifact_prefix="$build/findings/$name-")
    [[ $dictionary != - ]] && options+=(-dict="$dictionary")
    local status=0 started=$SECONDS result
    "$exe" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    local took=$((SECONDS - started))
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [[ $status -eq 0 ]]; then
        result="no finding"
    else
        local finding
        finding=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        result="FOUND A FAULT (status $status): ${finding:-see $log}"
    fi
    printf '%-14s %4ss %12s runs   %s\n' "$name" "$took" "${runs:-?}" "$result" \
        >"$build/logs/$name.result"
    return $status
}

names=()
pids=()
# targets.txt: name, executable, seed directory, dictionary, longest input.
while IFS=$'\t' read -r name exe seeds dictionary max_len; do
    if [[ $# -gt 0 && " $* " != *" $name "* ]]; then continue; fi
    run_target "$name" "$exe" "$seeds" "$dictionary" "$max_len" &
    names+=("$name")
    pids+=($!)
done <"$build/fuzz/targets.txt"

failed=0
summary=()
for k in "${!names[@]}"; do
    name=${names[$k]}
    if ! wait "${pids[$k]}"; then
        failed=1
        echo "---- $name: the end of $build/logs/$name.log" >&2
        tail -n 40 "$build/logs/$name.log" >&2
    fi
    summary+=("$(cat "$build/logs/$name.result")")
done

if [[ ${#summary[@]} -eq 0 ]]; then
    echo "fuzz/run.sh: no target named $*" >&2
    exit 2
fi
printf '%s\n' "${summary[@]}"
exit $failed
