#!/usr/bin/env bash
# Configures and builds into build/ (incrementally when it is already there).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$(nproc)" 2>&1 | grep -vE '^\[ *[0-9]+%\]|^-- |Automatic MOC|^Consolidate' || true
test -x build/program/morvix-demo
