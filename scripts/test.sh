#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Set-up, build and the default test run (tests labelled "long" are left out), then the
# same run built with the address and undefined-behaviour sanitizers in build-asan/,
# without the disassembly checks of the candidates' instructions, which instrumented
# code cannot pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --test-dir build --output-on-failure --label-exclude long -j "$(nproc)" "$@"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_SANITIZE=ON \
      -DOSTREL_BUILD_PERF=OFF
cmake --build build-asan
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan_suppressions.txt" \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure --label-exclude 'long|disassembly' \
          -j "$(nproc)" "$@"
