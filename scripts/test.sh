#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the libraries'
# boundaries, builds タルベク with warnings as errors and runs every test: once
# in a normal build and once under AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer; the tests of the threaded parts (common, the
# import and the workflow) also run under ThreadSanitizer. The core, its tests
# and the command line are also built and run with the desktop switched off,
# which proves that nothing outside the windows needs the widget library; that
# build, and the package's (the desktop), compile file by file, without the
# unity batches of the others, so that a source that forgets an include fails
# there. GUI tests run offscreen; screenshots for review land in build/artifacts/. The Debian package is built and checked (see
# scripts/check_package.sh). Then the fuzz targets are built, their seeds
# replayed and each fuzzed briefly.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="${TARBEK_JOBS:-2}"
# A limit for any test without one of its own (tests/CMakeLists.txt gives each
# test its limit), so that no test can hold up the run.
timeout=600
export QT_QPA_PLATFORM=offscreen
started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s) =="; }

stage "formatting"
scripts/check_format.sh

stage "libraries' boundaries"
scripts/check_boundaries.sh

# The sanitizer builds and this one are unity builds: sources compiled in
# batches parse the Qt headers once per batch, which is most of the time of a
# cold build.
stage "build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARBEK_WERROR=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --timeout "$timeout" --output-on-failure

# Compiled file by file: a unity batch lends each source the includes of the
# sources before it, so only a build without batches shows that every source
# (of the core, its tests, the command line and the benchmarks) includes what
# it uses. The core's tests run again in it, linked without any widget
# library.
stage "core, its tests, the command line and the benchmarks without the desktop, file by file"
cmake -S . -B build-nogui -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARBEK_WERROR=ON -DCMAKE_UNITY_BUILD=OFF \
  -DTARBEK_BUILD_GUI=OFF -DTARBEK_BUILD_BENCH=ON >/dev/null
cmake --build build-nogui -j"$jobs"
if ldd build-nogui/src/main/tarbek-cli | grep -q Widgets; then
  echo "tarbek-cli built without the desktop links a widget library" >&2
  exit 1
fi
ctest --test-dir build-nogui -j"$jobs" --timeout "$timeout" --output-on-failure

# The same flags again, file by file as the build above, with the layout of an
# installed program: the compiler cache serves the core from that build, and
# the widgets are compiled file by file here. The package is checked as a
# user's machine would meet it.
stage "Debian package"
scripts/package.sh
scripts/check_package.sh build

# A Debug build (assertions on) at -O1 with line tables only: the tests run
# much faster than at -O0, and the reports still name file and line.
stage "build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTARBEK_SANITIZE=ON \
  -DTARBEK_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DTARBEK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan -j"$jobs" --timeout "$timeout" --output-on-failure

# The threads of the import (decoding beside the inserts, unpacking ahead)
# and the queue between them, under ThreadSanitizer. Qt itself is not
# instrumented: scripts/tsan.supp names what of its own it reports.
stage "tests of the threaded parts under ThreadSanitizer"
tsan_areas=(common workflow import_e2e horse_odds_readers)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTARBEK_SANITIZE_THREAD=ON \
  -DTARBEK_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DTARBEK_BUILD_GUI=OFF -DTARBEK_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target tarbek-cli "${tsan_areas[@]/#/test_}"
TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build-tsan -j"$jobs" --timeout "$timeout" --output-on-failure \
  -R "^($(IFS='|'; echo "${tsan_areas[*]}"))\\."

stage "fuzz targets: replay the seeds, then 15 seconds each"
scripts/fuzz.sh 15
stage "done"
