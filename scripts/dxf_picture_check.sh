#!/usr/bin/env bash
# Side by side, for looking at: LibreCAD's print of each drawing's DXF
# (`librecad dxf2pdf -a`, fitted to the page) on the left, tenzu's own
# render of the drawing on the right, one PNG per drawing in OUT_FOLDER.
#
#   bash scripts/dxf_picture_check.sh BUILD_DIR OUT_FOLDER DRAWING...
set -euo pipefail
BUILD=${1:?build folder}
OUT=${2:?output folder}
shift 2
CLI=$BUILD/tenzu-cli
mkdir -p "$OUT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for drawing in "$@"; do
  name=$(basename "${drawing%.*}")
  mkdir -p "$work/$name"
  "$CLI" export -q --format dxf --output-file "$work/$name/drawing.dxf" "$drawing"
  (cd "$work/$name" && QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -a drawing.dxf >/dev/null 2>&1)
  pdftoppm -r 80 -singlefile -png "$work/$name/drawing.pdf" "$work/$name/librecad"
  "$CLI" render -q --size 1200 --output-file "$work/$name/tenzu.png" "$drawing"
  convert "$work/$name/librecad.png" -resize 1200x1200 -bordercolor white -border 10 \
    -background '#888' -gravity east -splice 4x0 \
    \( "$work/$name/tenzu.png" -background white -flatten -bordercolor white -border 10 \) \
    -background white -gravity center +append "$OUT/$name.png"
  echo "$OUT/$name.png"
done
