#!/usr/bin/env bash
# Installs what is missing and runs every test once, warnings as errors, in five builds:
#  1. plain (optimised): the game and all its package holds, the benchmarks and the Java VM's
#     tests are built; the tests that need a build without sanitizers run here: the Java VM's,
#     the package's and the browser build's (labels jvm, package, web), and the analyser's
#     solutions played in the game (label solutions), too slow under the sanitizers;
#  2. asan: the rest of the suite, the monkey included, under AddressSanitizer and
#     UndefinedBehaviorSanitizer;
#  3. tsan: the cross-thread tests once more under ThreadSanitizer;
#  4. fuzz: each fuzz target for a bounded number of inputs;
#  5. arm64: the headless game alone, cross-compiled for 64-bit ARM; under qemu-user it replays
#     the plain game's recordings to the same digests and analyses the same deals (label arm64).
# Each stage's time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
jobs=$(nproc)
times=()
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  times+=("$(printf '%-12s %4d s' "$name" $((SECONDS - start)))")
}
stage "plain build" sh -c 'cmake --preset plain >/dev/null && cmake --build --preset plain --target tripleheap_plain'
stage "plain tests" ctest --preset plain -j "$jobs"
stage "asan build" sh -c 'cmake --preset asan >/dev/null && cmake --build --preset asan'
stage "asan tests" ctest --preset asan -j "$jobs"
stage "tsan build" sh -c 'cmake --preset tsan >/dev/null && cmake --build --preset tsan --target sdk_cross_thread_tests'
stage "tsan tests" ctest --preset tsan
stage "fuzz build" sh -c 'cmake --preset fuzz >/dev/null && cmake --build --preset fuzz'
stage "fuzz runs" ctest --preset fuzz -j "$jobs"
stage "arm64 build" sh -c 'cmake --preset arm64 >/dev/null && cmake --build --preset arm64'
stage "arm64 tests" ctest --preset arm64 -j "$jobs"
printf '%s\n' "${times[@]}"
echo "all tests passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
