#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Debian package as a user meets it: builds it (scripts/package.sh), makes a plain
# Debian 12 root and there installs it with apt, runs the program, reads its manual page,
# builds a candidate against the installed header with pkg-config, validates it, and
# removes the package again, which must leave none of its files behind.
#   bash scripts/deb-install-test.sh [ROOT]        (default /var/tmp/ostrel-deb-root)
set -euo pipefail
cd "$(dirname "$0")/.."
debian_root_name=deb-install
source scripts/debian-root.sh
start=$(date +%s)

[ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot, mount)"; exit 1; }
bash scripts/package.sh >&2
deb=$(ls build-deb/ostrel_*_amd64.deb)
debian_root_make "${1:-/var/tmp/ostrel-deb-root}"
cp "$deb" "$debian_root/root/"
deb_name=$(basename "$deb")

check() {  # what, command...
    local what=$1
    shift
    if ! in_root "$@" >"$debian_root/check.out" 2>&1; then
        tail -n 30 "$debian_root/check.out" >&2
        say "FAILED: $what"
        exit 1
    fi
    say "ok: $what"
}

in_root find / -xdev -path /proc -prune -o -path /root -prune -o -path /var -prune -o -print |
    sort >"$debian_root.before"
check "apt install ./$deb_name" bash -c "apt-get update -q && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q ./$deb_name"
check "ostrel --version" bash -c '[ "$(ostrel --version)" = "Ostrel '"$(sed -n 's/^ostrel_\([0-9.]*\)_amd64.deb$/\1/p' <<<"$deb_name")"'
Licensed under the Apache License 2.0" ]'
check "the licence in the copyright file" bash -c \
    'grep -qx "License: Apache-2.0" /usr/share/doc/ostrel/copyright'
check "the window's font installed with it" \
    test -f /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
check "man ostrel" bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q man-db >/dev/null &&
    man -P cat ostrel | grep -q "test bench for memory-move routines"'
check "ostrel --validate Move_KYR_SSE2_10" bash -c \
    'ostrel --validate Move_KYR_SSE2_10 | grep -qx "Move_KYR_SSE2_10	Passed"'
check "a candidate built with pkg-config" bash -c '
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q gcc pkg-config libc6-dev >/dev/null
    mkdir -p /root/mine && cd /root/mine
    cat >my_move.c <<C
#include <ostrel/candidate.h>
#include <string.h>
static void my_move(const void* s, void* d, int32_t n) { if (n > 0) memmove(d, s, (size_t)n); }
static const OstrelCandidate my_list[] = {{"Move_MY_C_1", my_move}};
OSTREL_EXPORT_CANDIDATES(my_list)
C
    cc -shared -fPIC -O2 $(pkg-config --cflags ostrel-candidate) my_move.c -o my_move.so
    ostrel --candidates ./my_move.so --validate Move_MY_C_1 | grep -qx "Move_MY_C_1	Passed"'
in_root dpkg -L ostrel >"$debian_root.files"
check "apt purge ostrel" bash -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q ostrel'
left=()
while read -r file; do
    [ -e "$debian_root$file" ] || continue
    # A folder that was there before, that holds other files or that another package
    # owns stays.
    [ -d "$debian_root$file" ] && { grep -qxF "$file" "$debian_root.before" ||
                                    [ -n "$(ls -A "$debian_root$file")" ] ||
                                    in_root dpkg -S "$file" >/dev/null 2>&1; } && continue
    left+=("$file")
done <"$debian_root.files"
if ((${#left[@]})); then
    say "FAILED: removal left ${left[*]}"
    exit 1
fi
say "ok: apt purge ostrel left none of its $(wc -l <"$debian_root.files") files"
say "passed in $(($(date +%s) - start)) s"
