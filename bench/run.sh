#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, Release) and runs them: the library benchmarks
# headless, the start-up benchmark on a virtual X display, then the soak benchmark, which
# starts a display of its own for the program it steps through 1,000 slide changes, the
# stand's soak benchmark, which steps --endlos through 10,000 slide changes over ten versions
# of its folder (the full week of 100,000 is its own invocation, see the README), the slide
# change benchmark, which times the program's slide change against feh's on a display of its
# own, and the preview benchmark, which times a saved file to the pixels of --vorschau.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORVIX_BUILD_BENCHMARKS=ON \
  -DMORVIX_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target morvix-bench morvix-startup-probe \
  morvix-startup-bench morvix-soak-bench morvix-stand-soak-bench morvix-slide-change-bench \
  morvix-preview-bench >/dev/null
status=0
QT_QPA_PLATFORM=offscreen build-bench/bench/morvix-bench "$@" || status=1
echo
display=:$((50 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display build-bench/bench/morvix-startup-bench || status=1
echo
build-bench/bench/morvix-soak-bench || status=1
echo
build-bench/bench/morvix-stand-soak-bench --changes 10000 || status=1
echo
build-bench/bench/morvix-slide-change-bench || status=1
echo
build-bench/bench/morvix-preview-bench || status=1
exit $status
