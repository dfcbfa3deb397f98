#!/usr/bin/env bash
# The script fuzzer (tests/fuzz/): feeds arbitrary bytes as a demo script through the show's
# reading and checks the slide lines. Built with clang and libFuzzer into build-fuzz/, apart
# from the gcc build in build/.
#
#   scripts/fuzz.sh [SECONDS]   replays tests/fuzz/corpus/, then fuzzes for SECONDS (60)
#   scripts/fuzz.sh --replay    only replays every file of tests/fuzz/corpus/ once
#
# The fuzzer works on a copy of the corpus in build-fuzz/corpus/, where the inputs it finds
# stay from run to run (remove that folder to start afresh); git never sees them. An input
# that crashes it, trips a sanitizer or hangs is copied into tests/fuzz/corpus/ under the
# name libFuzzer gives it (crash-<sha1>, timeout-<sha1>, ...), so that every later run replays
# it, and the script exits with 1 and says where the file is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz
seeds=$root/tests/fuzz/corpus
fuzzer=$build/script-fuzzer

usage() { echo "usage: scripts/fuzz.sh [SECONDS | --replay]" >&2; exit 2; }
replay_only=false
seconds=60
case "${1:-}" in
  "") ;;
  --replay) replay_only=true ;;
  *[!0-9]* | 0) usage ;;
  *) seconds=$1 ;;
esac
(($# <= 1)) || usage

if ! command -v clang++ >/dev/null; then
  echo "FAIL clang++ is not installed (Debian packages clang and libclang-rt-14-dev;" \
    "scripts/deps.sh installs them)" >&2
  exit 1
fi

# Two build jobs at most: the machines this runs on are shared.
jobs=$(nproc)
((jobs <= 2)) || jobs=2
if [ ! -f "$build/CMakeCache.txt" ]; then
  if ! out=$(cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ 2>&1); then
    echo "$out" >&2
    echo "FAIL configuring the fuzzer in $build" >&2
    exit 1
  fi
fi
if ! out=$(cmake --build "$build" -j"$jobs" 2>&1); then
  echo "$out" >&2
  echo "FAIL building the fuzzer in $build" >&2
  exit 1
fi

# The address sanitizer holds freed memory back to catch late uses; a quarter of its usual
# hold is plenty for inputs of a few kilobytes and spares the shared machine's memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

# Every committed input once, in one process: the regression cases.
shopt -s nullglob
inputs=("$seeds"/*)
log=$build/replay.log
if ! "$fuzzer" -artifact_prefix="$build/replay-" "${inputs[@]}" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  failing=$(grep '^Running: ' "$log" | tail -n 1 | cut -d' ' -f2-)
  echo "FAIL replaying the corpus: ${failing:-?} does not pass (log: $log)" >&2
  exit 1
fi
echo "Replayed ${#inputs[@]} inputs of tests/fuzz/corpus/: all pass."
$replay_only && exit 0

work=$build/corpus
artifacts=$build/artifacts
mkdir -p "$work" "$artifacts"
rm -f "$artifacts"/*
cp "${inputs[@]}" "$work/"
log=$build/fuzz.log
echo "Fuzzing for $seconds s (log: $log) ..."
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -dict="$root/tests/fuzz/script.dict" -artifact_prefix="$artifacts/" "$work" >"$log" 2>&1 ||
  status=$?

found=("$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*)
if ((${#found[@]})); then
  # The report: from the first sanitizer line or message of ours on.
  awk '/^==[0-9]+==|^script_fuzzer: |runtime error: /{p=1} p' "$log" | head -n 80 >&2
  for file in "${found[@]}"; do
    cp "$file" "$seeds/"
    echo "FAIL the fuzzer found an input that fails; kept as tests/fuzz/corpus/$(basename "$file")" >&2
  done
  exit 1
fi
if ((status != 0)); then
  tail -n 40 "$log" >&2
  echo "FAIL the fuzzer ended with status $status (log: $log)" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
echo "No failure in $seconds s; $(find "$work" -type f | wc -l) inputs in build-fuzz/corpus/."
