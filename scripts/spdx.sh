#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Puts the licence identifier into the first comment line of every source, build file and
# script of the project (after a shebang), in the comment form of the file's language.
#   bash scripts/spdx.sh            add it where it is missing
#   bash scripts/spdx.sh --check    list the files without it; exit 1 when there are any
set -euo pipefail
cd "$(dirname "$0")/.."
tag="SPDX-License-Identifier: Apache-2.0"
check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *) echo "usage: scripts/spdx.sh [--check]" >&2; exit 2 ;;
esac

sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files
    else
        find . -path './build*' -prune -o -type f -print | sed 's|^\./||'
    fi
}

comment_for() {  # file: the identifier line in its language, or nothing for data
    case "$1" in
        *.S | *.inc) echo "/* $tag */" ;;
        *.cpp | *.h | *.c) echo "// $tag" ;;
        *.1.in) echo ".\\\" $tag" ;;
        CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.pc.in | *.bash-completion | \
            *.desktop | *.installed | */Makefile | .ci/run | scripts/lsan_suppressions.txt)
            echo "# $tag" ;;
    esac
}

missing=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    line=$(comment_for "$file")
    [ -n "$line" ] || continue
    head -n 3 "$file" | grep -qF "$tag" && continue
    missing+=("$file")
    $check && continue
    # Written in place, so the file keeps its mode.
    text=$(cat "$file"; echo x)
    if [[ $text == '#!'* ]]; then
        printf '%s\n%s\n%s' "${text%%$'\n'*}" "$line" "${text#*$'\n'}" >"$file"
    else
        printf '%s\n%s' "$line" "$text" >"$file"
    fi
    truncate -s -1 "$file"
done < <(sources)

if $check; then
    ((${#missing[@]} == 0)) && exit 0
    printf '%s\n' "${missing[@]}"
    echo "spdx: ${#missing[@]} files without \"$tag\"; bash scripts/spdx.sh adds it" >&2
    exit 1
fi
echo "spdx: added to ${#missing[@]} files"
