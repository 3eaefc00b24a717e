#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package ostrel_<version>_amd64.deb in build-deb/ (installed under
# /usr, without the tests and performance programs) and checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --no-build
# dpkg-shlibdeps computes the package's dependencies; lintian checks the package.
packages=(dpkg-dev lintian)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# Debian's hardening flags (fortified functions, stack protector, read-only relocations
# bound at start), as a Debian package build takes them.
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cppflags=$(flag CPPFLAGS)
ldflags=$(flag LDFLAGS)
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_C_FLAGS="$(flag CFLAGS) $cppflags" -DCMAKE_CXX_FLAGS="$(flag CXXFLAGS) $cppflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
      -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
      -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_PERF=OFF
cmake --build build-deb
rm -f build-deb/ostrel_*.deb
(cd build-deb && cpack -G DEB)
deb=$(ls build-deb/ostrel_*_amd64.deb)
# Errors and warnings fail the build; notes are shown.
lintian --fail-on error,warning "$deb"
echo "package: $deb"
