#!/usr/bin/env bash
# Set-up, build, then start the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
exec build/ui/ostrel "$@"
