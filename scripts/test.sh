#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test,
# then every test again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# cross-thread tests once more under ThreadSanitizer, and each fuzz target for a bounded
# number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target sdk_cross_thread_tests
ctest --preset tsan
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -j "$(nproc)"
