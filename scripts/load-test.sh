#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The default and the instrumented test runs on a busy machine: beside as many busy
# processes as there are processors, with twice as many test jobs, several rounds in a
# row, on all processors and then on two (0 and 1). A test whose verdict depends on how
# the scheduler treats it fails here sooner or later. Not part of .ci/run: it takes long.
#   bash scripts/load-test.sh [--rounds N] [--cpus LIST]...
# --cpus: a processor list as taskset takes it ("0,1", "0-3"), or "all"; repeatable;
# default "all" then "0,1". Ends with 1 when any run failed; every round is run anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test_runs.sh

rounds=3
cpu_sets=()
while (($#)); do
    case $1 in
        --rounds) rounds=${2:?--rounds needs a number}; shift 2 ;;
        --cpus) cpu_sets+=("${2:?--cpus needs a processor list}"); shift 2 ;;
        *) echo "load-test: unknown argument $1 (--rounds N, --cpus LIST)" >&2; exit 2 ;;
    esac
done
((${#cpu_sets[@]})) || cpu_sets=(all 0,1)
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "load-test: --rounds takes a positive number" >&2; exit 2; }

# Both builds before any load, so that the rounds time the tests alone.
bash scripts/setup.sh
build_instrumented >/dev/null

load_pids=()
stop_load() {
    if ((${#load_pids[@]})); then
        kill "${load_pids[@]}" 2>/dev/null || true
        wait "${load_pids[@]}" 2>/dev/null || true
    fi
    load_pids=()
}
trap stop_load EXIT

# start_load N [PIN...]: N busy processes, on the processors PIN (a taskset command)
# allows. stress-ng when it is installed, otherwise busy shell loops.
start_load() {
    local n=$1
    shift
    if command -v stress-ng >/dev/null; then
        "$@" stress-ng --cpu "$n" --quiet &
        load_pids+=($!)
    else
        for ((i = 0; i < n; i++)); do
            "$@" bash -c 'while :; do :; done' &
            load_pids+=($!)
        done
    fi
}

load_average() { cut -d' ' -f1 /proc/loadavg; }

failures=0
for cpus in "${cpu_sets[@]}"; do
    pin=()
    [ "$cpus" = all ] || pin=(taskset -c "$cpus")
    n=$("${pin[@]}" nproc)
    for ((round = 1; round <= rounds; round++)); do
        start_load "$n" "${pin[@]}"
        for run in default instrumented; do
            start=$(date +%s)
            log=build/load-test-$cpus-$run.log
            if "${pin[@]}" bash -c "source scripts/test_runs.sh && run_$run $((2 * n))" >"$log" 2>&1; then
                verdict=passed
            else
                verdict=FAILED
                failures=$((failures + 1))
                sed -n '/The following tests FAILED/,$p' "$log"
                cp "$log" "build/load-test-$cpus-$run-round$round.log"
            fi
            echo "load-test: round $round/$rounds on $n processors ($cpus): $run tests $verdict" \
                 "in $(($(date +%s) - start)) s ($(grep -Eo '[0-9]+% tests passed.*' "$log" | tail -1))," \
                 "load average $(load_average)"
        done
        stop_load
    done
done
((failures == 0))
