#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Set-up, build, then start the program with the given arguments. The build is
# in the checkout; the program runs in the caller's folder, where its logs and
# results are written.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$checkout" && bash scripts/setup.sh >&2)
exec "$checkout/build/ui/ostrel" "$@"
