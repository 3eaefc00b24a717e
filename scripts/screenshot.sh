#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A picture of the window after one benchmark, painted by the program under Xvfb.
# FILE.png is taken from the caller's folder; the README's picture is renewed only on
# purpose, with docs/ostrel-window.png from the checkout.
#   bash scripts/screenshot.sh FILE.png [NAME]      (default: the first candidate)
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: scripts/screenshot.sh FILE.png [NAME]" >&2
    exit 2
fi
checkout="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "$1")"
(cd "$checkout" && bash scripts/setup.sh >&2)
command -v xvfb-run >/dev/null || { echo "screenshot: needs xvfb-run (Debian package xvfb)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x1024x24" "$checkout/build/ui/ostrel_screenshot" "$out" "${@:2}"
echo "screenshot: $out"
