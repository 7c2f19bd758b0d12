#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz/ (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer), replays each target's seed corpus from
# fuzz/corpus/ and then fuzzes each target for SECONDS (default 15), one target
# at a time. Any crash, leak, sanitizer report or hang (an input running longer
# than 10 seconds) fails the script; the input that showed it is kept in
# build-fuzz/findings/<target>/. Inputs found along the way go to
# build-fuzz/corpus/<target>/, never into the committed seeds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-15}"
if [[ ! "$seconds" =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

scripts/setup.sh

jobs="${TARBEK_JOBS:-2}"
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARBEK_FUZZ=ON \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1"

targets=()
for source in fuzz/*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

run() {
  local target="$1" log="$2"
  shift 2
  if ! "$build/fuzz/fuzz_$target" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" "$@" >"$log" 2>&1 ||
    grep -qE '^SUMMARY: |runtime error: ' "$log"; then
    tail -n 60 "$log" >&2
    echo "fuzz_$target failed; its log is $log and the input is in $build/findings/$target/" >&2
    return 1
  fi
}

status=0
for target in "${targets[@]}"; do
  mkdir -p "$build/findings/$target" "$build/corpus/$target" "$build/logs"
  echo "== fuzz_$target: replay $(find "fuzz/corpus/$target" -type f | wc -l) seeds, then ${seconds} s =="
  if ! run "$target" "$build/logs/$target-replay.log" -runs=0 "fuzz/corpus/$target"; then
    status=1
    continue
  fi
  if ! run "$target" "$build/logs/$target.log" -max_total_time="$seconds" \
    "$build/corpus/$target" "fuzz/corpus/$target"; then
    status=1
    continue
  fi
  grep -E '^stat::number_of_executed_units' "$build/logs/$target.log" | sed "s/^/   /" || true
done
exit "$status"
