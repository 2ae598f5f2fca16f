#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a bounded time on a copy of its seed corpus.
# usage: fuzz.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-asan}
SECS=${2:-20}
shopt -s nullglob
ran=0
for bin in "$BUILD"/tests/fuzz/*_fuzz; do
  name=$(basename "$bin")
  work=$(mktemp -d)
  if [ -d "tests/fuzz/corpus/$name" ]; then cp -r "tests/fuzz/corpus/$name/." "$work/"; fi
  # A target's own options (input length, time per input), when it has any.
  opts=()
  if [ -f "tests/fuzz/$name.options" ]; then read -r -a opts < "tests/fuzz/$name.options"; fi
  echo "fuzz: $name for ${SECS}s ${opts[*]}"
  ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$SECS" -rss_limit_mb=2048 "${opts[@]}" \
     -artifact_prefix="$work/" "$work" 2>"$work.log" || { tail -40 "$work.log"; echo "fuzz: $name FAILED"; exit 1; }
  grep -E "^Done|#[0-9]+ *DONE" "$work.log" | tail -1 || true
  rm -rf "$work" "$work.log"
  ran=$((ran+1))
done
echo "fuzz: $ran targets ran clean"
