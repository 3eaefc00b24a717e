#!/usr/bin/env bash
# A newcomer's first steps on a plain Debian 12: builds a fresh root with debootstrap
# (mirror from this machine's apt sources), clones this checkout's HEAD into it and runs
# the README's two commands there as root: run.sh without a display must end with the
# display message and a nonzero exit code, test.sh must pass. Everything mounted is
# unmounted on the way out, whatever happens. Needs root; takes a while (Qt, two builds).
#   bash scripts/fresh-root-test.sh [ROOT]        (default /var/tmp/ostrel-fresh-root)
# The root is made anew on every run; the downloaded packages are kept in ROOT.cache.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
root="$(realpath -m "${1:-/var/tmp/ostrel-fresh-root}")"
cache="$root.cache"
suite=bookworm

say() { echo "fresh-root: $*" >&2; }
[ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot, mount)"; exit 1; }
case "$root" in
    / | "$checkout" | "$checkout"/*) say "refusing root folder $root"; exit 1 ;;
esac

# The first "deb" source of the suite, one-line or deb822 form.
mirror() {
    local files=() f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    ((${#files[@]})) || return 0
    awk -v suite="$suite" '
        FNR == 1 { types = uris = suites = "" }
        /^[[:space:]]*#/ { next }
        FILENAME !~ /\.sources$/ && $1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            if ($(i + 1) == suite) { print $i; exit }
            next
        }
        FILENAME ~ /\.sources$/ {
            if ($0 ~ /^[[:space:]]*$/) { types = uris = suites = ""; next }
            if ($1 == "Types:") types = " " $0 " "
            if ($1 == "URIs:") uris = $2
            if ($1 == "Suites:") suites = " " $0 " "
            if (types ~ / deb / && uris != "" && suites ~ (" " suite " ")) { print uris; exit }
        }' "${files[@]}"
}

mounted=()
cleanup() {
    local rc=$? m pid
    # Whatever is still running inside the root (an Xvfb left behind) would keep it busy.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    for ((m = ${#mounted[@]} - 1; m >= 0; m--)); do
        umount "${mounted[m]}" 2>/dev/null || umount -l "${mounted[m]}" || say "could not unmount ${mounted[m]}"
    done
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mount_in_root() {  # target, mount arguments...
    local target="$root$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

if grep -qF " $root/" /proc/self/mountinfo; then
    say "something is still mounted under $root; unmount it first"
    exit 1
fi

if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap
fi

url="$(mirror)"
url="${url:-http://deb.debian.org/debian}"
start=$(date +%s)
say "making $root from $url ($suite)"
rm -rf --one-file-system "$root"
mkdir -p "$root" "$cache/debootstrap" "$cache/apt"
debootstrap --cache-dir="$cache/debootstrap" "$suite" "$root" "$url" >&2
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in_root /proc -t proc proc
mount_in_root /sys -t sysfs sysfs
mount_in_root /dev --bind /dev
mount --make-slave "$root/dev"
mount_in_root /dev/pts --bind /dev/pts
mount_in_root /dev/shm -t tmpfs tmpfs
mount_in_root /var/cache/apt/archives --bind "$cache/apt"

git clone --quiet --no-local "$checkout" "$root/root/ostrel"
say "cloned $(git -C "$root/root/ostrel" log -1 --format='%h %s')"

# A login shell's environment, without a display.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'cd /root/ostrel && "$@"' bash "$@"
}

say "bash scripts/run.sh"
set +e
in_root bash scripts/run.sh > "$root/run.out" 2>&1
run_rc=$?
set -e
tail -n 20 "$root/run.out" >&2
last="$(tail -n 1 "$root/run.out")"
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
