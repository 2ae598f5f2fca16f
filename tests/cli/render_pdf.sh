#!/usr/bin/env bash
# `tenzu-cli render --format pdf`: every real drawing becomes a PDF of one
# page, read by poppler and ImageMagick: a JWW drawing's page is its sheet
# (the paper code's A size, lying), a JWS figure's its box with 10 mm around
# the ink; no page is blank; texts are in embedded fonts and found as text;
# --monochrome leaves no coloured pixel; a drawing larger than can be drawn
# is a page of what fits. A read-only or full output folder
# fails with its cause, exit status 1 and no file. Mounts need the
# superuser and are skipped without it.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skip: $*"; }
for tool in pdfinfo pdffonts pdftotext pdftoppm convert; do
  command -v $tool >/dev/null || fail "$tool is needed (poppler-utils, ImageMagick)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

# page_points PDF: "WIDTH HEIGHT" of its one page in points; fails unless one page.
page_points() {
  local info
  info=$(pdfinfo "$1") || return 1
  grep -qE '^Pages: +1$' <<<"$info" || return 1
  sed -nE 's/^Page size: +([0-9.]+) x ([0-9.]+) pts.*/\1 \2/p' <<<"$info"
}
# near A B: A and B within a point of each other.
near() { awk -v a="$1" -v b="$2" 'BEGIN { exit !((a - b) <= 1 && (b - a) <= 1) }'; }

# --- Every real drawing ------------------------------------------------------
mkdir -p "$tmp/all" "$tmp/black"
drawings=("$SAMPLES"/jww/* "$SAMPLES"/jws/*)
[ ${#drawings[@]} -ge 16 ] || fail "samples missing: ${drawings[*]}"
for variant in all black; do
  flags=()
  [ $variant = black ] && flags=(--monochrome)
  out=$("$CLI" render --format pdf "${flags[@]}" -o "$tmp/$variant" "${drawings[@]}" 2>"$tmp/err")
  status=$?
  [ $status = 0 ] || fail "render --format pdf ${flags[*]} exited $status: $(cat "$tmp/err")"
  [ ! -s "$tmp/err" ] || fail "render --format pdf ${flags[*]} said: $(cat "$tmp/err")"
  [ "$out" = "rendered ${#drawings[@]} of ${#drawings[@]} drawings (0 failed)" ] || fail "summary: $out"
  [ "$(ls "$tmp/$variant" | wc -l)" = ${#drawings[@]} ] || fail "documents: $(ls "$tmp/$variant")"
done

# The A sizes in millimetres by paper code, lying.
declare -A sheet=([0]="1189 841" [1]="841 594" [2]="594 420" [3]="420 297" [4]="297 210")
with_texts=0
for d in "${drawings[@]}"; do
  name=$(basename "$d")
  pdf=$tmp/all/${name%.*}.pdf
  size=$(page_points "$pdf") || fail "$name: not one page: $(pdfinfo "$pdf" 2>&1)"
  read -r width height <<<"$size"
  # Not blank: some ink on the page.
  pdftoppm -r 30 -singlefile -png "$pdf" "$tmp/page" || fail "$name: pdftoppm"
  mean=$(convert "$tmp/page.png" -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m < 1) }' || fail "$name: blank page (mean $mean)"
  case "$d" in
  *.jww)
    code=$(python3 -c 'import json, sys; print(json.load(sys.stdin)["paper_size"])' < <("$CLI" info --json "$d"))
    [ -n "${sheet[$code]:-}" ] || fail "$name: paper code $code is not an A size of this test"
    read -r wmm hmm <<<"${sheet[$code]}"
    near "$width" "$(awk -v v="$wmm" 'BEGIN { print v / 25.4 * 72 }')" &&
      near "$height" "$(awk -v v="$hmm" 'BEGIN { print v / 25.4 * 72 }')" ||
      fail "$name: page $width x $height pts, its sheet (code $code) is $wmm x $hmm mm lying"
    ;;
  *)
    # The ink's box 10 mm (28.3 points) from every edge, give or take a
    # pixel at 72 per inch and the half of a line's width.
    pdftoppm -r 72 -singlefile -png "$pdf" "$tmp/page72" || fail "$name: pdftoppm"
    read -r W H w h x y < <(convert "$tmp/page72.png" -fuzz 5% -trim -format '%W %H %w %h %X %Y\n' info: | tr -d +)
    for margin in "$x" "$y" "$((W - x - w))" "$((H - y - h))"; do
      [ "$margin" -ge 26 ] && [ "$margin" -le 31 ] ||
        fail "$name: margins $x $y $((W - x - w)) $((H - y - h)) px on a page of $W x $H, want 28"
    done
    ;;
  esac
  # Texts in embedded fonts only.
  fonts=$(pdffonts "$pdf" | tail -n +3)
  if [ -n "$fonts" ]; then
    with_texts=$((with_texts + 1))
    ! awk '$(NF-4) != "yes"' <<<"$fonts" | grep -q . || fail "$name: fonts not embedded: $fonts"
  fi
  # Monochrome: not a pixel of colour (saturation) on the page.
  pdftoppm -r 30 -singlefile -png "$tmp/black/${name%.*}.pdf" "$tmp/mono" || fail "$name: pdftoppm"
  saturation=$(convert "$tmp/mono.png" -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:)
  awk -v s="$saturation" 'BEGIN { exit !(s < 0.05) }' || fail "$name: monochrome page has colour ($saturation)"
done
[ $with_texts -ge 3 ] || fail "only $with_texts documents hold fonts"
# The colour pages do have colour, so that the check above can fail.
pdftoppm -r 30 -singlefile -png "$tmp/all/サンプル.pdf" "$tmp/colour"
saturation=$(convert "$tmp/colour.png" -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:)
awk -v s="$saturation" 'BEGIN { exit !(s > 0.3) }' || fail "サンプル.pdf in colour has none ($saturation)"

# --monochrome makes PNG pictures black on white too.
"$CLI" render -q --monochrome --size 300 --output-file "$tmp/mono.png" "$SAMPLES/jww/サンプル.jww" || fail "monochrome PNG"
saturation=$(convert "$tmp/mono.png" -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:)
awk -v s="$saturation" 'BEGIN { exit !(s < 0.05) }' || fail "monochrome PNG has colour ($saturation)"

# The sample's Japanese texts are text.
for words in パントリー 空調機械室; do
  pdftotext "$tmp/all/サンプル.pdf" - | grep -q "$words" || fail "pdftotext does not find $words"
done

# --- A drawing larger than can be drawn: a page of what fits, status 0 ------
mkdir -p "$tmp/h"
"$CLI" render --format pdf -o "$tmp/h" "$DATA/hostile/nested-line.jws" >"$tmp/out" 2>"$tmp/err" ||
  fail "drawn in part: exit status $?: $(cat "$tmp/err")"
grep -q "^tenzu-cli: $DATA/hostile/nested-line.jws: drawn in part: " "$tmp/err" || fail "drawn in part not said: $(cat "$tmp/err")"
page_points "$tmp/h/nested-line.pdf" >/dev/null || fail "drawn in part: not one page"

# --- A read-only and a full output folder ------------------------------------
# Tmpfs mounts in a mount namespace of their own, gone with the command: the
# failure in the system's words, an untouched, empty folder.
. "$(dirname "$0")/lib/tmpfs_mount.sh"
if can_mount; then
  failing_folders サンプル.pdf render --format pdf -o "$tmp/m" "$SAMPLES/jww/サンプル.jww"
else
  skip "read-only and full output folders (no tmpfs mount)"
fi

# A file that is no drawing: its cause, status 1, no document.
mkdir -p "$tmp/n"
printf 'not a drawing' >"$tmp/n/notes.jww"
"$CLI" render --format pdf -o "$tmp/n" "$tmp/n/notes.jww" >/dev/null 2>"$tmp/err"
[ $? = 1 ] || fail "not a drawing: want exit 1"
[ "$(cat "$tmp/err")" = "tenzu-cli: failed, cannot read $tmp/n/notes.jww: not a JWW or JWS drawing" ] ||
  fail "not a drawing: $(cat "$tmp/err")"
[ "$(ls -A "$tmp/n")" = notes.jww ] || fail "left after a failure: $(ls -A "$tmp/n")"
echo "render_pdf: ok"
