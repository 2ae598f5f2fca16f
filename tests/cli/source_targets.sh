#!/usr/bin/env bash
# No command writes over one of its own sources: an output (or the name the
# earlier output is kept under) that is a source given, by path, by another
# path or as a hard link, refuses its item with the cause; the other items
# go on, the exit status is 1 and every source keeps its bytes.
set -uo pipefail
CLI=$1
DATA=$2
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
JWS=$DATA/samples/jws/CLOCKSP.jws
JWW=$DATA/samples/jww/Test2.jww

# One case: a fresh folder $w made by `setup`, then the command run in it.
# `sources` are compared byte for byte with their copies taken before;
# `made` must exist afterwards; stderr must hold `cause`.
run_case() {
  local name=$1 setup=$2 cmd=$3 sources=$4 made=$5 cause=$6
  w=$tmp/$name
  mkdir -p "$w" && (cd "$w" && eval "$setup") || fail "$name: setup"
  mkdir -p "$tmp/before/$name"
  for s in $sources; do cp "$w/$s" "$tmp/before/$name/$(echo "$s" | tr / _)"; done
  (cd "$w" && eval "\"$CLI\" $cmd") >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  [ $rc = 1 ] || fail "$name: exit $rc, want 1: $(cat "$tmp/err")"
  grep -q "$cause" "$tmp/err" || fail "$name: no cause \"$cause\" in: $(cat "$tmp/err")"
  for s in $sources; do
    cmp -s "$w/$s" "$tmp/before/$name/$(echo "$s" | tr / _)" || fail "$name: source $s changed"
  done
  for m in $made; do [ -s "$w/$m" ] || fail "$name: $m was not made (the other items must go on)"; done
}

# convert: a target that is a hard link of its own source; a backup name
# that is another source's hard link; a target that is another item's
# source through a folder link (that source would be moved aside unread).
run_case target-link \
  "mkdir in out && cp '$JWS' in/x.jws && cp '$JWS' in/y.jws && ln in/x.jws out/x.jww" \
  "convert -q -o out in/x.jws in/y.jws" "in/x.jws out/x.jww" "out/y.jww" \
  "refused, in/x.jws is not converted: its target out/x.jww is the source in/x.jws"
run_case backup-link \
  "mkdir in out && cp '$JWS' in/x.jws && cp '$JWS' in/y.jws && cp '$JWW' out/x.jww && ln in/y.jws out/x.BAK" \
  "convert -q -o out in/x.jws in/y.jws" "in/y.jws out/x.jww" "out/y.jww" \
  "its target's backup out/x.BAK is the source in/y.jws"
run_case target-through-folder-link \
  "mkdir -p src/sub out && cp '$JWS' src/sub/a.jws && cp '$JWW' src/sub/a.jww && cp '$JWS' src/b.jws && ln -s ../src/sub out/sub" \
  "convert -q -r -o out src src/sub/a.jww" "src/sub/a.jww" "out/b.jww" \
  "its target out/sub/a.jww is the source src/sub/a.jww"

# render: the picture file named as its own drawing; a drawing named like a
# picture rendered into its own folder; one drawing's picture being another
# drawing given; a picture file that is a hard link of the drawing.
# (The answer is taken whole first: under pipefail the command's own status
# of 2 would hide grep's finding.)
if "$CLI" render -q -o "$tmp" "$JWW" >"$tmp/render-probe" 2>&1; [ $? = 2 ] && grep -q "not available" "$tmp/render-probe"; then
  echo "source_targets: render cases skipped, this build draws no pictures"
else
  run_case render-output-file "cp '$JWW' d.jww && cp '$JWW' e.jww" \
    "render --output-file d.jww d.jww" "d.jww" "" "its picture d.jww is the source d.jww"
  run_case render-own-folder "cp '$JWW' a.png && cp '$JWW' b.jww" \
    "render -q -o . a.png b.jww" "a.png" "b.png" "its picture ./a.png is the source a.png"
  run_case render-another-source "mkdir pics && cp '$JWW' x.jww && cp '$JWW' pics/x.png && cp '$JWW' y.jww" \
    "render -q -o pics x.jww pics/x.png y.jww" "x.jww pics/x.png" "pics/y.png" \
    "x.jww is not drawn: its picture pics/x.png is the source pics/x.png"
  run_case render-hard-link "cp '$JWW' d.jww && ln d.jww picture.png" \
    "render --output-file picture.png d.jww" "d.jww" "" "its picture picture.png is the source d.jww"
fi
echo "source_targets: ok"
