#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A newcomer's first steps on a plain Debian 12: makes a fresh root (scripts/debian-root.sh),
# clones this checkout's HEAD into it and runs the README's two commands there as root:
# run.sh without a display must end with the display message and a nonzero exit code,
# test.sh must pass. Takes a while (all packages, two builds).
#   bash scripts/fresh-root-test.sh [ROOT]        (default /var/tmp/ostrel-fresh-root)
set -euo pipefail
cd "$(dirname "$0")/.."
debian_root_name=fresh-root
source scripts/debian-root.sh
start=$(date +%s)

debian_root_make "${1:-/var/tmp/ostrel-fresh-root}"
git clone --quiet --no-local . "$debian_root/root/ostrel"
say "cloned $(git -C "$debian_root/root/ostrel" log -1 --format='%h %s')"

say "bash scripts/run.sh"
set +e
in_root bash scripts/run.sh > "$debian_root/run.out" 2>&1
run_rc=$?
set -e
tail -n 20 "$debian_root/run.out" >&2
last="$(tail -n 1 "$debian_root/run.out")"
if [ "$run_rc" -eq 0 ] || [[ "$last" != "ostrel: cannot open the display"* ]]; then
    say "FAILED: run.sh ended with exit code $run_rc and '$last'"
    exit 1
fi
say "run.sh: exit code $run_rc, '$last' ($(($(date +%s) - start)) s so far)"

say "bash scripts/test.sh"
if ! in_root bash scripts/test.sh >&2; then
    say "FAILED: test.sh ($(($(date +%s) - start)) s)"
    exit 1
fi
say "passed in $(($(date +%s) - start)) s"
