#!/usr/bin/env bash
# `tenzu-cli export --format pdf`: the pages `render --format pdf` makes
# (checked there sheet by sheet), through the export's promises: -r walks
# the folders into the same sub-folders, colours or --monochrome, every
# page the same as render's, failures told with their causes and status 1,
# and a read-only or full output folder left as it was. Mounts need the
# superuser and are skipped without it.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skip: $*"; }
for tool in pdfinfo pdftoppm compare; do
  command -v $tool >/dev/null || fail "$tool is needed (poppler-utils, ImageMagick)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

# The samples as a user's folder, JWS figures in a sub-folder.
mkdir -p "$tmp/in/parts" "$tmp/out" "$tmp/black" "$tmp/render"
cp "$SAMPLES"/jww/* "$tmp/in/"
cp "$SAMPLES"/jws/* "$tmp/in/parts/"
drawings=$(find "$tmp/in" -type f | wc -l)
[ "$drawings" -ge 16 ] || fail "samples missing"

out=$("$CLI" export --format pdf -r -o "$tmp/out" "$tmp/in" 2>"$tmp/err")
status=$?
[ $status = 0 ] || fail "export -r exited $status: $(cat "$tmp/err")"
[ ! -s "$tmp/err" ] || fail "export -r said: $(cat "$tmp/err")"
[ "$out" = "exported $drawings of $drawings drawings (0 failed)" ] || fail "summary: $out"
"$CLI" export -q --monochrome --format pdf -r -o "$tmp/black" "$tmp/in" || fail "export --monochrome"
"$CLI" render -q --format pdf -o "$tmp/render" "$tmp"/in/*.jww "$tmp"/in/parts/* || fail "render --format pdf"

# Each page as render draws it: the same size and the same pixels.
for src in "$tmp"/in/*.jww "$tmp"/in/parts/*; do
  rel=${src#"$tmp/in/"}
  pdf=$tmp/out/${rel%.*}.pdf
  [ -f "$pdf" ] || fail "$rel: no $pdf"
  grep -qE '^Pages: +1$' < <(pdfinfo "$pdf") || fail "$rel: not one page"
  rendered=$tmp/render/$(basename "${rel%.*}").pdf
  [ "$(pdfinfo "$pdf" | grep '^Page size')" = "$(pdfinfo "$rendered" | grep '^Page size')" ] ||
    fail "$rel: page size differs from render's"
  pdftoppm -r 20 -singlefile -png "$pdf" "$tmp/a" && pdftoppm -r 20 -singlefile -png "$rendered" "$tmp/b" ||
    fail "$rel: pdftoppm"
  differ=$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$rel: $differ pixels differ from render's page"
done
# Monochrome differs from colour where the drawing has colour, and has none.
pdftoppm -r 20 -singlefile -png "$tmp/black/サンプル.pdf" "$tmp/mono"
saturation=$(convert "$tmp/mono.png" -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:)
awk -v s="$saturation" 'BEGIN { exit !(s < 0.05) }' || fail "monochrome page has colour ($saturation)"
pdftoppm -r 20 -singlefile -png "$tmp/out/サンプル.pdf" "$tmp/colour"
saturation=$(convert "$tmp/colour.png" -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:)
awk -v s="$saturation" 'BEGIN { exit !(s > 0.3) }' || fail "サンプル.pdf in colour has none ($saturation)"

# --- Failures: their causes, the rest goes on, nothing partial --------------
mkdir -p "$tmp/f/o"
printf 'not a drawing' >"$tmp/f/notes.jww"
"$CLI" export --format pdf -o "$tmp/f/o" "$tmp/f/missing.jws" "$tmp/f/notes.jww" "$SAMPLES/jww/Test2.jww" \
  >"$tmp/stdout" 2>"$tmp/err"
[ $? = 1 ] || fail "failures: want exit 1"
want="tenzu-cli: failed, cannot read $tmp/f/missing.jws: No such file or directory
tenzu-cli: failed, cannot read $tmp/f/notes.jww: not a JWW or JWS drawing"
[ "$(cat "$tmp/err")" = "$want" ] || fail "failures said: $(cat "$tmp/err")"
[ "$(cat "$tmp/stdout")" = "exported 1 of 3 drawings (2 failed)" ] || fail "summary: $(cat "$tmp/stdout")"
[ "$(ls -A "$tmp/f/o")" = Test2.pdf ] || fail "outputs: $(ls -A "$tmp/f/o")"

. "$(dirname "$0")/lib/tmpfs_mount.sh"
if can_mount; then
  failing_folders サンプル.pdf export --format pdf -o "$tmp/m" "$SAMPLES/jww/サンプル.jww"
else
  skip "read-only and full output folders (no tmpfs mount)"
fi
echo "export --format pdf: $drawings pages as render draws them"
