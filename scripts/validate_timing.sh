#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Wall time of `ostrel --validate` on one thread against all allowed processors, the
# two interleaved, and whether their stdout is byte for byte the same. Runs in a
# temporary folder, so the logs of the current folder stay as they are.
#   bash scripts/validate_timing.sh [ROUNDS] [NAME...]     (default: 3 rounds, all candidates)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
ostrel="$PWD/build/ui/ostrel"
rounds="${1:-3}"
shift || true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "load before: $(uptime)"
run() {  # jobs round
    local start end
    start=$(date +%s.%N)
    "$ostrel" --validate "${@:3}" --jobs "$1" > "out_$1_$2" 2> /dev/null || true
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", b - a }' 
}
all=$(nproc)
sequential=()
parallel=()
for ((r = 1; r <= rounds; r++)); do
    sequential+=("$(run 1 "$r" "$@")")
    parallel+=("$(run "$all" "$r" "$@")")
    cmp -s "out_1_$r" "out_${all}_$r" && same=identical || same=DIFFERENT
    echo "round $r: --jobs 1 ${sequential[-1]} s, --jobs $all ${parallel[-1]} s, lines $same"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
s=$(median "${sequential[@]}")
p=$(median "${parallel[@]}")
echo "median: --jobs 1 $s s, --jobs $all $p s, ratio $(awk -v s="$s" -v p="$p" 'BEGIN { printf "%.2f", s / p }')"
echo "load after: $(uptime)"
