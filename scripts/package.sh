#!/usr/bin/env bash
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

cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" -DCMAKE_MODULE_LINKER_FLAGS="-Wl,-z,relro,-z,now" \
      -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_PERF=OFF
cmake --build build-deb
rm -f build-deb/ostrel_*.deb
(cd build-deb && cpack -G DEB)
deb=$(ls build-deb/ostrel_*_amd64.deb)
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error "$deb"
echo "package: $deb"
