#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
# The sanitized build is made before the tests run, so that it does not compete with them.
scripts/sanitize.sh --build-only
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
