#!/usr/bin/env bash
# Set-up, build and the default test run (tests labelled "long" are left out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --test-dir build --output-on-failure --label-exclude long -j "$(nproc)" "$@"
