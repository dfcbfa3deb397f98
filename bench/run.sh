#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, Release) and runs them: the library benchmarks
# headless, the start-up benchmark on a virtual X display, then the soak benchmark, which
# starts a display of its own for the program it steps through 1,000 slide changes, the
# stand's soak benchmark, which steps --endlos through 20,000 slide changes, and the
# slide change benchmark, which times the program's slide change against feh's on a display
# of its own, and its return to the menu against the program as it was before the hidden
# screen's pictures were given back (commit 8c3aca3, built into build-bench/baseline/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORVIX_BUILD_BENCHMARKS=ON \
  -DMORVIX_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target morvix-bench morvix-startup-probe \
  morvix-startup-bench morvix-soak-bench morvix-stand-soak-bench morvix-slide-change-bench \
  >/dev/null
# The baseline of the return to the menu, from the repository's history.
baseline=()
if git rev-parse -q --verify 8c3aca3^{commit} >/dev/null 2>&1; then
  if [ ! -d build-bench/baseline/src ]; then
    mkdir -p build-bench/baseline/src
    git archive 8c3aca3 | tar -x -C build-bench/baseline/src
  fi
  cmake -S build-bench/baseline/src -B build-bench/baseline/build -DCMAKE_BUILD_TYPE=Release \
    -DMORVIX_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench/baseline/build -j"$(nproc)" --target morvix-demo >/dev/null
  baseline=(--menu-baseline build-bench/baseline/build/program/morvix-demo)
else
  echo "no history to build the menu's baseline from: the return to the menu is told without it"
fi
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
build-bench/bench/morvix-stand-soak-bench || status=1
echo
build-bench/bench/morvix-slide-change-bench "${baseline[@]}" || status=1
exit $status
