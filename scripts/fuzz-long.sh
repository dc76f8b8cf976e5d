#!/bin/sh
# A longer fuzzing session on the checked build: every target (or those named) for SECONDS each
# (default 1800), two at a time. New inputs are kept in build-sanitize/fuzz-new/<target>/; merge
# the useful ones into the corpus with
#   build-sanitize/bin/fuzz_<target> -merge=1 fuzz/corpus/<target> build-sanitize/fuzz-new/<target>
# Usage: scripts/fuzz-long.sh [seconds] [target ...]   (build first with scripts/test-sanitize.sh)
set -e
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
[ $# -gt 0 ] && shift
FUZZ_KEEP="$(pwd)/build-sanitize/fuzz-new" exec sh scripts/fuzz.sh "$seconds" "$@"
