#!/bin/sh
# The checked build: the core library, qelvo-cli and the core tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding fails, leaks included), built with Debian's clang into
# ./build-sanitize; then every fuzz target replays its corpus and runs for a bounded time with a
# fixed seed (scripts/fuzz.sh). Only what this run needs is built: no windows, no benchmarks.
# Usage: scripts/test-sanitize.sh [fuzz seconds per target, default 30]
set -e
cd "$(dirname "$0")/.."
seconds="${1:-30}"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
. scripts/sanitize/options.sh

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQELVO_SANITIZE=ON -DQELVO_BUILD_FUZZ=ON -DQELVO_BUILD_BENCH=OFF > .cmake-sanitize.log 2>&1 \
  || { cat .cmake-sanitize.log; exit 1; }
cmake --build build-sanitize -j"$(nproc)" --target core_tests qelvo-cli code_drawer fuzz_targets

# The core tests in two halves side by side; each half's log is shown when it fails.
logs="build-sanitize/sanitize-logs"
mkdir -p "$logs"
pids=""
for shard in 0 1; do
  (cd build-sanitize && GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard QT_QPA_PLATFORM=offscreen \
     ./tests/core_tests --gtest_brief=1 > "sanitize-logs/core_tests.$shard.log" 2>&1) &
  pids="$pids $!"
done
failed=0
for pid in $pids; do
  wait "$pid" || failed=1
done
passed=0
for shard in 0 1; do
  n=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$logs/core_tests.$shard.log" | tail -1)
  passed=$((passed + ${n:-0}))
done
if [ "$failed" != 0 ]; then
  for shard in 0 1; do tail -n 80 "$logs/core_tests.$shard.log"; done
  echo "sanitized core tests: FAILED (logs in $logs)"
  exit 1
fi
echo "sanitized core tests: $passed passed under ASan+UBSan"

sh scripts/fuzz.sh "$seconds"
