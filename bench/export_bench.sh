#!/usr/bin/env bash
# DXF and PDF export against rendering, in one run: the benchmarks' 500 parts
# (bench/gen_bench_folder) exported by `tenzu-cli export --format dxf|pdf` and drawn by
# `tenzu-cli render` (PNG, its default size, and SVG), each command once per
# run over the whole folder into a fresh output folder, in turn, RUNS times.
# Prints the median wall time of each and its ratio to render's PNG.
#
#   bash bench/export_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
BUILD=${1:?build folder}
RUNS=${2:-5}
CLI=$BUILD/tenzu-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/bench/gen_bench_folder" "$work/in" >/dev/null
echo "$(ls "$work/in" | wc -l) parts, $(du -sh "$work/in" | cut -f1), $RUNS runs each"

declare -A times
commands=(render_png render_svg export_dxf export_pdf)
run_one() {
  rm -rf "$work/out"
  mkdir "$work/out"
  local start end
  start=$(date +%s.%N)
  case $1 in
    render_png) "$CLI" render -q -o "$work/out" "$work"/in/* ;;
    render_svg) "$CLI" render -q --format svg -o "$work/out" "$work"/in/* ;;
    export_dxf) "$CLI" export -q --format dxf -o "$work/out" "$work/in" ;;
    export_pdf) "$CLI" export -q --format pdf -o "$work/out" "$work/in" ;;
  esac
  end=$(date +%s.%N)
  [ "$(ls "$work/out" | wc -l)" = "$(ls "$work/in" | wc -l)" ] || { echo "$1 wrote $(ls "$work/out" | wc -l) files" >&2; exit 1; }
  times[$1]+="$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}') "
}
for c in "${commands[@]}"; do run_one "$c"; done  # warm-up
for c in "${commands[@]}"; do times[$c]=""; done
for r in $(seq 1 "$RUNS"); do
  for c in "${commands[@]}"; do run_one "$c"; done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
base=$(echo "${times[render_png]}" | median)
for c in "${commands[@]}"; do
  m=$(echo "${times[$c]}" | median)
  awk -v c="$c" -v m="$m" -v b="$base" 'BEGIN {printf "%-11s %8.3f s  %5.2fx render_png\n", c, m, m / b}'
done
