#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/) with clang and runs each for the given time, starting from its
# seed corpus. Fails when any target finds a crash, a sanitizer report or a broken property; the input that
# did it is kept under <build>/fuzz-artifacts/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 s each, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-60}
[ $# -gt 0 ] && shift
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAREVO_BUILD_FUZZ=ON -DTAREVO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" --target fuzz --parallel "$jobs"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

# AddressSanitizer records the stack of every allocation: the CSV targets spent 70 % of their time storing
# them, and a long run fell to a third of its first speed. Two frames are enough here, since an artifact
# reproduces any finding whole.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=2}

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
mkdir -p "$BUILD_DIR/fuzz-artifacts"

run_one() {
  local name=$1
  local binary="$BUILD_DIR/tests/fuzz/fuzz_$name"
  local seeds="tests/fuzz/corpus/$name"
  local work="$BUILD_DIR/fuzz-corpus/$name"
  local options=(-max_total_time="$duration" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1
                 -artifact_prefix="$BUILD_DIR/fuzz-artifacts/$name-")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  mkdir -p "$work"
  # New inputs go to the build folder; the repository's seeds are only read.
  if "$binary" "${options[@]}" "$work" "$seeds" >"$results/$name.log" 2>&1; then
    echo 0 >"$results/$name.rc"
  else
    echo $? >"$results/$name.rc"
  fi
}

running=0
for name in "${targets[@]}"; do
  if [ ! -x "$BUILD_DIR/tests/fuzz/fuzz_$name" ]; then
    echo "fuzz: no target named $name" >&2
    exit 2
  fi
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for name in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$results/$name.log" | grep -o '[0-9]*$' || true)
  if [ "$(cat "$results/$name.rc" 2>/dev/null || echo 1)" = 0 ]; then
    printf 'fuzz %-16s ok   %s runs in %s s\n' "$name" "${runs:-?}" "$duration"
  else
    failed=1
    printf 'fuzz %-16s FAILED\n' "$name"
    tail -n 60 "$results/$name.log"
  fi
done
exit "$failed"
