#!/usr/bin/env bash
# Installs what is missing, builds タルベク and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer. GUI
# tests run offscreen. Screenshots for review land in build/artifacts/. Then
# the fuzz targets are built, their seeds replayed and each fuzzed briefly.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="${TARBEK_JOBS:-2}"
export QT_QPA_PLATFORM=offscreen

echo "== build and test =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARBEK_SANITIZE=ON -DTARBEK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure

echo "== fuzz targets: replay the seeds, then 15 seconds each =="
scripts/fuzz.sh 15
