#!/usr/bin/env bash
# Builds the unit and widget tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (incrementally) and runs them with leak detection on: a leak, a bad memory
# access or undefined behaviour fails the run. With --build-only it only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
[ -f build-sanitize/CMakeCache.txt ] ||
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitize -j"$(nproc)" --target morvix-tests morvix-hidpi-tests 2>&1 |
  grep -vE '^\[ *[0-9]+%\]|^-- |Automatic MOC|^Consolidate' || true
[ "${1:-}" = "--build-only" ] && exit 0

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
build-sanitize/tests/morvix-tests --gtest_brief=1
build-sanitize/tests/morvix-hidpi-tests --gtest_brief=1
