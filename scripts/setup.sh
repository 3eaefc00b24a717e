#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what the build needs when it is missing, configures build/ once and
# brings the build up to date (quiet when there is nothing to do).
set -euo pipefail
cd "$(dirname "$0")/.."

# libxkbcommon-dev: Qt's CMake files look for it; fonts-dejavu-core: the window's layout
# is tested in a plain desktop's fonts too; locales: the tests make their own
# locales; poppler-utils: the printing tests read the printed PDF; xvfb: the
# window's screenshot and timing scripts; adwaita-icon-theme: the tool buttons' pictures;
# pkg-config, man-db, desktop-file-utils, bash-completion: the test of the installed
# program uses them as a user would. chromium, tidy: the report pages are rendered in a
# real browser and their HTML checked.
packages=(cmake ninja-build g++ binutils libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libqcustomplot-dev libxkbcommon-dev fonts-liberation2 fonts-dejavu-core locales poppler-utils xvfb
          adwaita-icon-theme pkg-config man-db desktop-file-utils bash-completion
          nlohmann-json3-dev libbenchmark-tools python3-scipy python3-numpy
          chromium tidy)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "setup: missing packages (${missing[*]}) and no sudo to install them" >&2
            exit 1
        fi
    fi
    echo "setup: installing ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# --no-build: the packages only (scripts/package.sh builds elsewhere).
[ "${1:-}" != --no-build ] || exit 0

# Once configured, the build itself re-runs CMake when a CMakeLists.txt changes.
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! pending="$(cmake --build build -- -n 2>&1)" || grep -q '^\[' <<<"$pending"; then
    cmake --build build
fi
