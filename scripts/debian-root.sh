# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts that try Ostrel on a plain Debian 12: makes a fresh root with
# debootstrap (mirror from this machine's apt sources), mounts what a chroot needs and
# unmounts all of it on the way out, whatever happens. Needs root.
#   debian_root_make ROOT     then: in_root COMMAND...   (runs in /root/ostrel when it exists)
# The downloaded packages are kept in ROOT.cache.

debian_root_suite=bookworm
debian_root_mounted=()

say() { echo "${debian_root_name:-debian-root}: $*" >&2; }

# The first "deb" source of the suite, one-line or deb822 form.
debian_root_mirror() {
    local files=() f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    ((${#files[@]})) || return 0
    awk -v suite="$debian_root_suite" '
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

debian_root_cleanup() {
    local rc=$? m pid
    # Whatever still runs inside the root (an Xvfb left behind) would keep it busy.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$debian_root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    for ((m = ${#debian_root_mounted[@]} - 1; m >= 0; m--)); do
        umount "${debian_root_mounted[m]}" 2>/dev/null || umount -l "${debian_root_mounted[m]}" ||
            say "could not unmount ${debian_root_mounted[m]}"
    done
    exit "$rc"
}

debian_root_mount() {  # target inside the root, mount arguments...
    local target="$debian_root$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    debian_root_mounted+=("$target")
}

debian_root_make() {  # root folder; refuses the checkout and /
    debian_root="$(realpath -m "$1")"
    local checkout cache url
    checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    cache="$debian_root.cache"
    [ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot, mount)"; exit 1; }
    case "$debian_root" in
        / | "$checkout" | "$checkout"/*) say "refusing root folder $debian_root"; exit 1 ;;
    esac
    if grep -qF " $debian_root/" /proc/self/mountinfo; then
        say "something is still mounted under $debian_root; unmount it first"
        exit 1
    fi
    trap debian_root_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    if ! command -v debootstrap >/dev/null; then
        say "installing debootstrap"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap
    fi
    url="$(debian_root_mirror)"
    url="${url:-http://deb.debian.org/debian}"
    say "making $debian_root from $url ($debian_root_suite)"
    rm -rf --one-file-system "$debian_root"
    mkdir -p "$debian_root" "$cache/debootstrap" "$cache/apt"
    debootstrap --cache-dir="$cache/debootstrap" "$debian_root_suite" "$debian_root" "$url" >&2
    cp /etc/resolv.conf "$debian_root/etc/resolv.conf"
    debian_root_mount /proc -t proc proc
    debian_root_mount /sys -t sysfs sysfs
    debian_root_mount /dev --bind /dev
    mount --make-slave "$debian_root/dev"
    debian_root_mount /dev/pts --bind /dev/pts
    debian_root_mount /dev/shm -t tmpfs tmpfs
    debian_root_mount /var/cache/apt/archives --bind "$cache/apt"
}

# A login shell's environment, without a display.
in_root() {
    chroot "$debian_root" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'cd /root/ostrel 2>/dev/null || cd /root; "$@"' bash "$@"
}
