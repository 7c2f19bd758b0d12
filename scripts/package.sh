#!/usr/bin/env bash
# Builds タルベク's Debian package into dist/: the programs in the layout of an
# installed program (/usr/bin, /usr/share/tarbek, a desktop entry, icons,
# AppStream metainfo, manual pages, bash completion). Install it with
#   apt install ./dist/tarbek_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="${TARBEK_JOBS:-2}"
# The same compiler flags as the test command's build without the desktop,
# file by file as that one, so that the compiler cache serves the core from
# it and the widgets are compiled file by file here; only the installation
# layout differs.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARBEK_WERROR=ON -DCMAKE_UNITY_BUILD=OFF \
  -DTARBEK_BUILD_TESTS=OFF -DTARBEK_BUILD_BENCH=OFF \
  -DTARBEK_PORTABLE_INSTALL=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-package -j"$jobs"
mkdir -p dist
(cd build-package && cpack -G DEB -B "$root/dist" >/dev/null)
rm -rf dist/_CPack_Packages
ls dist/tarbek_*.deb
