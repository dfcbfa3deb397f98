#!/usr/bin/env bash
# The fuzzers (tests/fuzz/): the script fuzzer feeds arbitrary bytes as a demo script through
# the show's reading and checks the slide lines; the picture fuzzer feeds them as a slide
# picture through the show's loader and decoder. Built with clang and libFuzzer into
# build-fuzz/, apart from the gcc build in build/.
#
#   scripts/fuzz.sh [SECONDS]   replays each corpus, then fuzzes each for SECONDS (60)
#   scripts/fuzz.sh --replay    only replays every file of each corpus once
#
# The script fuzzer's corpus is tests/fuzz/corpus/, the picture fuzzer's tests/fuzz/pictures/
# (hostile headers among them). Each fuzzer works on a copy of its corpus in build-fuzz/,
# where the inputs it finds stay from run to run (remove that folder to start afresh); git
# never sees them. An input that crashes it, trips a sanitizer or hangs is copied into its
# committed corpus under the name libFuzzer gives it (crash-<sha1>, timeout-<sha1>, ...), so
# that every later run replays it, and the script exits with 1 and says where the file is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz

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

# Replays the committed corpus of one fuzzer, then fuzzes it for $seconds.
# run_fuzzer NAME CORPUS_DIR [DICTIONARY]
run_fuzzer() {
  local name=$1 seeds=$2 dict=${3:-}
  local fuzzer=$build/$name
  local relative=${seeds#"$root"/}
  # Every committed input once, in one process: the regression cases.
  shopt -s nullglob
  local inputs=("$seeds"/*)
  local log=$build/$name-replay.log
  if ! "$fuzzer" -artifact_prefix="$build/$name-replay-" "${inputs[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    local failing
    failing=$(grep '^Running: ' "$log" | tail -n 1 | cut -d' ' -f2-)
    echo "FAIL replaying $relative: ${failing:-?} does not pass (log: $log)" >&2
    return 1
  fi
  echo "Replayed ${#inputs[@]} inputs of $relative/: all pass."
  $replay_only && return 0

  local work=$build/$name-corpus
  local artifacts=$build/$name-artifacts
  mkdir -p "$work" "$artifacts"
  rm -f "$artifacts"/*
  cp "${inputs[@]}" "$work/"
  log=$build/$name.log
  echo "Fuzzing $name for $seconds s (log: $log) ..."
  local status=0
  local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
    -artifact_prefix="$artifacts/")
  [ -n "$dict" ] && options+=(-dict="$dict")
  "$fuzzer" "${options[@]}" "$work" >"$log" 2>&1 || status=$?

  local found=("$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*)
  if ((${#found[@]})); then
    # The report: from the first sanitizer line or message of ours on.
    awk '/^==[0-9]+==|^(script|picture)_fuzzer: |runtime error: /{p=1} p' "$log" | head -n 80 >&2
    local file
    for file in "${found[@]}"; do
      cp "$file" "$seeds/"
      echo "FAIL the fuzzer found an input that fails; kept as $relative/$(basename "$file")" >&2
    done
    return 1
  fi
  if ((status != 0)); then
    tail -n 40 "$log" >&2
    echo "FAIL $name ended with status $status (log: $log)" >&2
    return 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  echo "No failure in $seconds s; $(find "$work" -type f | wc -l) inputs in ${work#"$root"/}/."
}

status=0
run_fuzzer script-fuzzer "$root/tests/fuzz/corpus" "$root/tests/fuzz/script.dict" || status=1
run_fuzzer picture-fuzzer "$root/tests/fuzz/pictures" || status=1
exit $status
