#!/bin/sh
# Runs the fuzz targets of the checked build (build-sanitize, made by scripts/test-sanitize.sh):
# each replays its corpus (fuzz/corpus/<target>/), then tries new inputs for SECONDS with a fixed
# seed, two targets at a time. New inputs go to a scratch folder and are dropped; an input that
# crashes, hangs or breaks a check is kept in build-sanitize/fuzz-findings/ and the run fails —
# mend the reader and copy the input into the target's corpus as a regression case.
# Usage: scripts/fuzz.sh [seconds, default 30] [target ...]     longer runs: scripts/fuzz-long.sh
set -e
cd "$(dirname "$0")/.."
if [ "$1" = "--one" ]; then
  name="$2"; seconds="$3"; keep="$4"
  bin="build-sanitize/bin/fuzz_$name"
  [ -x "$bin" ] || bin="build-sanitize/fuzz/fuzz_$name"
  corpus="fuzz/corpus/$name"
  findings="build-sanitize/fuzz-findings"
  mkdir -p "$corpus" "$findings"
  if [ -n "$keep" ]; then new="$keep/$name"; mkdir -p "$new"; else new=$(mktemp -d); fi
  log="$findings/$name.log"
  if "$bin" -seed=20261212 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=4096 \
       -print_final_stats=1 -artifact_prefix="$findings/$name-" "$new" "$corpus" > "$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $name: ${runs:-?} inputs in ${seconds} s, nothing found"
    [ -n "$keep" ] || rm -rf "$new"
  else
    tail -n 60 "$log"
    echo "fuzz $name: FOUND A FAULT (input and log in $findings/)"
    [ -n "$keep" ] || rm -rf "$new"
    exit 1
  fi
  exit 0
fi

seconds="${1:-30}"
[ $# -gt 0 ] && shift
targets="$*"
if [ -z "$targets" ]; then
  targets=$(sed -n 's/^qelvo_fuzz_target(\([a-z_0-9]*\)).*/\1/p' fuzz/CMakeLists.txt)
fi
. scripts/sanitize/options.sh
count=$(echo $targets | wc -w)
if echo $targets | tr ' ' '\n' | xargs -P 2 -I{} sh scripts/fuzz.sh --one {} "$seconds" "$FUZZ_KEEP"; then
  echo "fuzz: $count passed, 0 failed"
else
  echo "fuzz: some targets FAILED"
  exit 1
fi
