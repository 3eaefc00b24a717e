#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Peak memory of `ostrel --compare` reading a workload JSON of about SIZE MiB (default
# 1024), beside a benchmark JSON of the same size, each read ROUNDS times (default 3),
# interleaved; the median of each with the machine's load before and after.
#   bash perf/compare_memory.sh [SIZE_MIB] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
ostrel="$PWD/build/ui/ostrel"
size_mib="${1:-1024}"
rounds="${2:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Entries as --workloads writes them: per candidate, mix and level one, and the score.
generate() {  # kind file
    awk -v kind="$1" -v limit=$((size_mib * 1024 * 1024)) 'BEGIN {
        printf "{\"context\": {\"date\": \"2026-12-30T20:00:00+00:00\", \"host_name\": \"h\"},\n \"benchmarks\": [\n"
        written = 0
        for (i = 0; written < limit; i++) {
            name = (kind == "workload") ? sprintf("Move_C%d/Workload/%s/L%d", i % 50, (i % 11 == 0) ? "Score" : "Mix" (i % 11), i % 4) \
                                        : sprintf("Move_C%d/SB1/%d", i % 50, i)
            line = sprintf("%s  {\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", \"repetitions\": 1, \"repetition_index\": 0, \"threads\": 1, \"iterations\": 1000, \"real_time\": 12.5, \"cpu_time\": 12.5, \"time_unit\": \"ns\", \"bytes_per_second\": %d, \"mb_per_second\": 1234.5}", (i ? ",\n" : ""), name, name, 1000000 + i)
            printf "%s", line
            written += length(line)
        }
        printf "\n]}\n"
    }' > "$2"
}
generate workload "$work/w.json"
generate benchmark "$work/b.json"
ls -l "$work"/*.json | awk '{ print $5, $9 }'

echo "load before: $(uptime)"
peak() {  # file: the peak resident set in MiB
    /usr/bin/time -f %M "$ostrel" --compare "$1" >/dev/null 2>"$work/time" || true
    awk '{ v = $1 } END { printf "%.0f\n", v / 1024 }' "$work/time"
}
workload=()
benchmark=()
for ((r = 1; r <= rounds; r++)); do
    workload+=("$(peak "$work/w.json")")
    benchmark+=("$(peak "$work/b.json")")
    echo "round $r: workload JSON ${workload[-1]} MiB, benchmark JSON ${benchmark[-1]} MiB"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median peak: workload JSON $(median "${workload[@]}") MiB, benchmark JSON $(median "${benchmark[@]}") MiB"
echo "load after: $(uptime)"
