#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the build into a temporary prefix and uses it as a user would: the program,
# the candidate header through pkg-config, the manual page against --help, the desktop
# entry, the icons and the shell completion.
set -euo pipefail
build=$1
source_dir=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
ostrel=$prefix/bin/ostrel
libdir=$(dirname "$(find "$prefix" -name ostrel-candidate.pc)")/..
for file in include/ostrel/candidate.h share/man/man1/ostrel.1.gz share/applications/ostrel.desktop \
            share/bash-completion/completions/ostrel share/ostrel/examples/candidates.c \
            share/ostrel/examples/ostrel_examples.so share/doc/ostrel/copyright; do
    [ -e "$prefix/$file" ] || fail "$file not installed"
done

# The installed program runs from its prefix, the build tree aside.
[ "$("$ostrel" --version)" = "Ostrel $(sed -n 's/^project(ostrel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
Licensed under the Apache License 2.0" ] ||
    fail "--version: $("$ostrel" --version)"

# The README's candidate, built against the installed header only.
work=$prefix/work
mkdir "$work"
cat >"$work/my_move.c" <<'C'
#include <ostrel/candidate.h>
#include <string.h>
static void my_move(const void* s, void* d, int32_t n) { if (n > 0) memmove(d, s, (size_t)n); }
static const OstrelCandidate my_list[] = {{"Move_MY_C_1", my_move}};
OSTREL_EXPORT_CANDIDATES(my_list)
C
export PKG_CONFIG_PATH=$libdir/pkgconfig
cflags=$(pkg-config --cflags ostrel-candidate)
[[ "$cflags" == "-I$prefix/"* || "$cflags" == "-I$libdir/"* ]] || fail "pkg-config --cflags: $cflags"
cc -shared -fPIC -O2 $cflags "$work/my_move.c" -o "$work/my_move.so"
names=$("$ostrel" --list-candidates --candidates "$work/my_move.so,$prefix/share/ostrel/examples/ostrel_examples.so")
grep -qx Move_MY_C_1 <<<"$names" || fail "the pkg-config candidate is not listed: $names"
grep -qx memmove <<<"$names" || fail "the installed example library is not listed: $names"

# The manual page names every option of both helps, and no option they lack.
page=$(gzip -dc "$prefix/share/man/man1/ostrel.1.gz")
helps="$("$ostrel" --help) $("$ostrel" --compare --help)"
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$helps" | sort -u); do
    grep -qF -- "${option//-/\\-}" <<<"$page" || fail "the manual page lacks $option"
done
for option in $(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' <<<"$page" |
                grep -o '\\-\\-[a-z\\-]*' | sed 's/\\-/-/g' | sort -u); do
    grep -qF -- "$option" <<<"$helps" || fail "the manual page documents $option, which --help lacks"
done
man -l "$prefix/share/man/man1/ostrel.1.gz" >/dev/null 2>"$work/man.err" || fail "man: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man warns: $(cat "$work/man.err")"

desktop-file-validate "$prefix/share/applications/ostrel.desktop"
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/ostrel.png
    # PNG: the width and height are the two big-endian words at byte 16.
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width $height" = "$size $size" ] || fail "$icon is ${width}x$height"
done

# Completion: the options from --help, candidate names from the program itself.
completions=$(PATH="$prefix/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1/share/bash-completion/completions/ostrel"
    complete_line() { COMP_LINE="$*"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_POINT=${#COMP_LINE}
                      COMPREPLY=(); _ostrel ostrel "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"; echo "${COMPREPLY[*]}"; }
    complete_line ostrel --val
    complete_line ostrel --validate Move_KYR_SSE
    complete_line ostrel --compare --base
    complete_line ostrel --candidates "$2" --bench Move_EX_' _ "$prefix" "$prefix/share/ostrel/examples/ostrel_examples.so")
mapfile -t lines <<<"$completions"
[ "${lines[0]}" = "--validate" ] || fail "completion of --val: ${lines[0]}"
[ "$(tr ' ' '\n' <<<"${lines[1]}" | LC_ALL=C sort | tr '\n' ' ')" = "Move_KYR_SSE2_10 Move_KYR_SSE3_10 Move_KYR_SSE_10 " ] ||
    fail "completion of Move_KYR_SSE: ${lines[1]}"
[ "${lines[2]}" = "--baseline --baseline-run" ] || fail "completion of --compare --base: ${lines[2]}"
[[ "${lines[3]}" == *Move_EX_* ]] || fail "completion of a library's names: ${lines[3]}"
echo "installed and used: $prefix"
