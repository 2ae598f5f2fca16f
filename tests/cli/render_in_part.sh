#!/usr/bin/env bash
# `tenzu-cli render` on drawings larger than can be drawn (tests/data/hostile:
# blocks nested 16 deep, each inserting the next four times, 4^15 leaves of
# each kind): each is drawn in part within the drawing's budget, says so on
# stderr (not with -q), exits 0 and writes its picture, as the thumbnailer
# calls it. How long each takes is measured by bench/nested_render_bench,
# not here.
set -uo pipefail
CLI=$1
DATA=$2
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

for kind in line arc dimension text; do
  file=$DATA/hostile/nested-$kind.jws
  [ -f "$file" ] || fail "missing $file"
  "$CLI" render --size 256 --output-file "$tmp/$kind.png" -- "$file" >"$tmp/out" 2>"$tmp/err"
  status=$?
  [ $status = 0 ] || fail "$kind: exit status $status: $(cat "$tmp/err")"
  grep -q "^tenzu-cli: .*nested-$kind.jws: drawn in part: the drawing is larger than can be drawn (" "$tmp/err" ||
    fail "$kind: no in-part message: $(cat "$tmp/err")"
  [ "$(wc -l <"$tmp/err")" = 1 ] || fail "$kind: said more: $(cat "$tmp/err")"
  grep -qx "rendered 1 of 1 drawings (0 failed)" "$tmp/out" || fail "$kind: summary: $(cat "$tmp/out")"
  [ "$(head -c 8 "$tmp/$kind.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$kind: no PNG written"
  [ "$(stat -c %s "$tmp/$kind.png")" -gt 200 ] || fail "$kind: an empty picture"
done

# The thumbnailer's form (-q): silent, still exit 0 and a picture.
"$CLI" render -q --size 256 --output-file "$tmp/quiet.png" -- "$DATA/hostile/nested-text.jws" >"$tmp/out" 2>&1 ||
  fail "-q: exit status $?: $(cat "$tmp/out")"
[ ! -s "$tmp/out" ] || fail "-q still said: $(cat "$tmp/out")"
[ -s "$tmp/quiet.png" ] || fail "-q: no picture"
echo "render_in_part: ok"
