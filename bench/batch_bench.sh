#!/usr/bin/env bash
# Batch conversion against copying the same files, in one run: a folder of
# small JWS files (bench/gen_jws_corpus many) converted by `tenzu-cli
# convert` with durability on (the default) and off (--no-sync), side by side
# with `cp -r` and with `cp -r` followed by a sync of the copy (the durable
# baseline). Each command runs RUNS times in turn, into a fresh folder each
# time; the median wall time of each is printed with its ratio to the baseline.
#
#   bash bench/batch_bench.sh BUILD_DIR [FILES] [JOBS] [RUNS]
set -euo pipefail
BUILD=${1:?build folder}
FILES=${2:-2000}
JOBS=${3:-1}
RUNS=${4:-7}
CLI=$BUILD/tenzu-cli
GEN=$BUILD/bench/gen_jws_corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$GEN" many "$work/in" "$FILES" >/dev/null
echo "$FILES files, $(du -sh "$work/in" | cut -f1) in, -j $JOBS, $RUNS runs each"

declare -A times
commands=(durable nosync cp cpsync)
run_one() {
  rm -rf "$work/out"
  local start end
  start=$(date +%s.%N)
  case $1 in
    durable) mkdir "$work/out" && "$CLI" convert -q -j "$JOBS" -o "$work/out" "$work/in" ;;
    nosync) mkdir "$work/out" && "$CLI" convert -q --no-sync -j "$JOBS" -o "$work/out" "$work/in" ;;
    cp) cp -r "$work/in" "$work/out" ;;
    cpsync) cp -r "$work/in" "$work/out" && sync -f "$work/out" ;;
  esac
  end=$(date +%s.%N)
  times[$1]+="$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}') "
}
sync
for c in "${commands[@]}"; do run_one "$c"; done  # warm-up
for c in "${commands[@]}"; do times[$c]=""; done
for r in $(seq 1 "$RUNS"); do
  for c in "${commands[@]}"; do run_one "$c"; done
done
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
declare -A med
for c in "${commands[@]}"; do med[$c]=$(echo "${times[$c]}" | median); done
printf '%-34s %8s %8s\n' "command" "median s" "ratio"
printf '%-34s %8.3f %8s\n' "cp -r" "${med[cp]}" "1.00"
printf '%-34s %8.3f %8s\n' "cp -r, then sync" "${med[cpsync]}" "1.00"
printf '%-34s %8.3f %8.2f  (against cp -r)\n' "tenzu-cli convert --no-sync" "${med[nosync]}" "$(awk -v a="${med[nosync]}" -v b="${med[cp]}" 'BEGIN {print a / b}')"
printf '%-34s %8.3f %8.2f  (against cp -r, then sync)\n' "tenzu-cli convert (durable)" "${med[durable]}" "$(awk -v a="${med[durable]}" -v b="${med[cpsync]}" 'BEGIN {print a / b}')"
