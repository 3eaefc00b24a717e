#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Validation of one candidate in the window (under Xvfb) against the same run
# through a view that does nothing. Arguments go to perf/window_validation:
#   [NAME] [rounds] [--short] [--workers N]   (default: Move_RTL_IA32_1, 3 rounds, full battery)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
command -v xvfb-run >/dev/null || { echo "window_timing: needs xvfb-run (Debian package xvfb)" >&2; exit 1; }
exec xvfb-run -a -s "-screen 0 1280x1024x24" build/perf/window_validation "$@"
