#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Set-up, build and the default test run (tests labelled "long" are left out), then the
# same run built with the address and undefined-behaviour sanitizers in build-asan/,
# without the disassembly checks of the candidates' instructions, which instrumented
# code cannot pass. Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test_runs.sh
bash scripts/setup.sh
run_default "$(nproc)" "$@"
build_instrumented
run_instrumented "$(nproc)" "$@"
