#!/usr/bin/env bash
# The README's picture: the window after one benchmark, painted by the program
# under Xvfb. Usage: scripts/screenshot.sh [FILE.png] [candidate index]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
command -v xvfb-run >/dev/null || { echo "screenshot: needs xvfb-run (Debian package xvfb)" >&2; exit 1; }
out="${1:-docs/ostrel-window.png}"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x1024x24" build/ui/ostrel_screenshot "$out" "${2:-0}"
echo "screenshot: $out"
