#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the command blocks of README.md in the checkout, as a reader would type them, and
# reports for each command whether it ran as written (exit code 0), failed, or was left
# out and why; then checks that `git status` shows nothing the commands left behind.
# `ostrel`, `man ostrel` and `pkg-config` see the build installed into a temporary
# prefix, standing in for the package; the settings go to a temporary folder.
#   bash scripts/readme-check.sh [--long]   (--long: also the runs of an hour and more)
# Exit code 0 when every command that ran ran as written and the checkout is clean.
set -euo pipefail
cd "$(dirname "$0")/.."
long=false
case "${1:-}" in
    --long) long=true ;;
    "") ;;
    *) echo "usage: scripts/readme-check.sh [--long]" >&2; exit 2 ;;
esac

bash scripts/setup.sh >&2
work=$(mktemp -d /tmp/ostrel-readme.XXXXXX)
trap 'rm -rf "$work"' EXIT
cmake --install build --prefix "$work/prefix" >/dev/null
libdir=$(find "$work/prefix" -name ostrel-candidate.pc -printf '%h\n' | head -n 1)
status_before=$(git status --porcelain)

# Each command on a line of its own: kind<TAB>text; kind is "run", "skip:REASON",
# "long:REASON" or "file:NAME" (a fenced block the README names as a file, text base64).
python3 - README.md >"$work/commands" <<'PY'
import base64, re, sys

lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
starts = ("bash ", "build/ui/ostrel", "ostrel ", "sudo ", "cc ", "/usr/bin/python3 ")
# Why a command is not run: (pattern, reason); "long:" ones run with --long.
rules = [
    (r"^sudo ", "skip:installs into the system (scripts/deb-install-test.sh and tests/packaging install it elsewhere)"),
    (r"\[", "skip:a synopsis: what is in brackets or capitals is to be filled in"),
    (r"scripts/run\.sh", "skip:opens the window and waits for you to close it"),
    (r"^OSTREL_CANDIDATES=.*ostrel\s*$", "skip:opens the window and waits for you to close it"),
    (r"--compare run1/", "skip:needs the two Bench All logs of run1/ and run2/ the text describes"),
    (r"quiet1\.json", "skip:needs the three nine-repetition runs the text describes"),
    (r"scripts/package\.sh", "long:builds the Debian package in build-deb/ (minutes; installs dpkg-dev and lintian)"),
    (r"scripts/test\.sh", "long:the whole default test run and its sanitizer build (up to half an hour)"),
    (r"--repetitions 9", "long:nine benchmark runs of every candidate named (an hour and more)"),
    (r"compare\.py", "long:compares the nine-repetition runs above"),
    (r" -C -B ", "long:Bench All over twenty candidates (a quarter of an hour)"),
]

def emit(kind, text):
    print(kind + "\t" + text)

def command(text):
    for pattern, reason in rules:
        if re.search(pattern, text):
            return emit(reason, text)
    emit("run", text)

i = 0
while i < len(lines):
    line = lines[i]
    fence = re.match(r"^```(\w*)$", line)
    if fence:
        end = lines.index("```", i + 1)
        named = re.search(r"`([\w.]+)`:\s*$", lines[i - 2] if i >= 2 else "")
        if named:
            body = "\n".join(lines[i + 1:end]) + "\n"
            emit("file:" + named.group(1), base64.b64encode(body.encode()).decode())
        i = end + 1
        continue
    if line.startswith("    ") and (i == 0 or lines[i - 1].strip() == ""):
        block = []
        while i < len(lines) and lines[i].startswith("    "):
            block.append(lines[i][4:])
            i += 1
        prompted = any(b.startswith("$ ") for b in block)
        j = 0
        while j < len(block):
            text = block[j]
            if prompted and not text.startswith("$ "):
                j += 1
                continue
            text = text[2:] if prompted else text
            if not prompted and not text.startswith(starts) and not re.match(r"^[A-Z_]+=\S+ ", text):
                j += 1
                continue
            while text.endswith("\\") and j + 1 < len(block):
                j += 1
                text = text[:-1].rstrip() + " " + block[j].strip()
            # A comment after the command is the README's, not the shell's business.
            command(re.sub(r"\s+#\s.*$", "", text).strip())
            j += 1
        continue
    i += 1
PY

made=()
ran=0 failed=0 skipped=0
while IFS=$'\t' read -r kind text; do
    case "$kind" in
        file:*)
            name=${kind#file:}
            if [ ! -e "$name" ]; then
                base64 -d <<<"$text" >"$name"
                made+=("$name")
            fi
            continue ;;
        long:*)
            if ! $long; then
                echo "left out (--long): $text"
                echo "    ${kind#long:}"
                skipped=$((skipped + 1))
                continue
            fi ;;
        skip:*)
            echo "left out: $text"
            echo "    ${kind#skip:}"
            skipped=$((skipped + 1))
            continue ;;
    esac
    log="$work/command$((ran + failed)).log"
    if env PATH="$work/prefix/bin:$PATH" PKG_CONFIG_PATH="$libdir" MANPATH="$work/prefix/share/man:" \
           XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen MANPAGER=cat PAGER=cat \
           bash -c "$text" </dev/null >"$log" 2>&1; then
        echo "ran as written: $text"
        ran=$((ran + 1))
    else
        code=$?
        echo "FAILED (exit code $code): $text"
        tail -n 5 "$log" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
done <"$work/commands"

((${#made[@]})) && rm -f "${made[@]}"
status_after=$(git status --porcelain)
clean=true
if [ "$status_after" != "$status_before" ]; then
    clean=false
    echo "FAILED: the commands changed what git status shows:"
    diff <(echo "$status_before") <(echo "$status_after") | sed -n 's/^> /    /p'
fi
echo "readme-check: $ran ran as written, $failed failed, $skipped left out"
[ "$failed" -eq 0 ] && $clean
