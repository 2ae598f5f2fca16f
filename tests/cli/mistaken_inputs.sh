#!/usr/bin/env bash
# Mistaken inputs: a reference file that cannot be used stops `convert`
# before anything is written (exit 2, with the precise cause, a FIFO never
# opened), and a source that does not exist fails as its own item in
# `convert`, `render` and `info` while the others are handled (exit 1).
set -uo pipefail
CLI=$1
DATA=$2
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skipped: $*"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
JWS=$DATA/samples/jws/CLOCKSP.jws
JWW=$DATA/samples/jww/Test2.jww
mkdir "$tmp/in" "$tmp/out" "$tmp/ref"
cp "$JWS" "$tmp/in/ok.jws"

# --- The reference file ----------------------------------------------------
mkfifo "$tmp/ref/fifo.jww"
mkdir "$tmp/ref/folder.jww"
printf 'JwwData.' >"$tmp/ref/cut.jww"
printf 'plain text, no drawing' >"$tmp/ref/text.jww"
head -c 300 "$JWW" >"$tmp/ref/short.jww"
while IFS='|' read -r name ref cause; do
  # A FIFO opened for reading would wait for a writer: the timeout shows it.
  timeout 20 "$CLI" convert -q -o "$tmp/out" --reference "$ref" "$tmp/in/ok.jws" >/dev/null 2>"$tmp/err"
  rc=$?
  [ $rc = 2 ] || fail "reference $name: exit $rc, want 2: $(cat "$tmp/err")"
  grep -q "cannot use the reference file .*: $cause" "$tmp/err" || fail "reference $name: cause not told: $(cat "$tmp/err")"
  [ -z "$(ls -A "$tmp/out")" ] || fail "reference $name: something was written: $(ls -A "$tmp/out")"
done <<EOF
missing|$tmp/ref/gone.jww|No such file or directory
fifo|$tmp/ref/fifo.jww|not a regular file
device|/dev/null|not a regular file
folder|$tmp/ref/folder.jww|Is a directory
not a JWW|$tmp/ref/text.jww|not a JWW file
signature only|$tmp/ref/cut.jww|damaged JWW header
cut header|$tmp/ref/short.jww|damaged JWW header
EOF
# No permission: root reads anything, so the case runs as another user.
if [ "$(id -u)" != 0 ]; then
  cp "$JWW" "$tmp/ref/locked.jww" && chmod 000 "$tmp/ref/locked.jww"
  "$CLI" convert -q -o "$tmp/out" --reference "$tmp/ref/locked.jww" "$tmp/in/ok.jws" 2>"$tmp/err"
  rc=$?
elif command -v setpriv >/dev/null; then
  cp "$JWW" "$tmp/ref/locked.jww" && chmod 600 "$tmp/ref/locked.jww"
  chmod 755 "$tmp" "$tmp/in" "$tmp/ref" && chmod 777 "$tmp/out"
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$CLI" convert -q -o "$tmp/out" --reference "$tmp/ref/locked.jww" "$tmp/in/ok.jws" 2>"$tmp/err"
  rc=$?
else
  rc=skip
  skip "reference without read permission (running as root without setpriv)"
fi
if [ "$rc" != skip ]; then
  [ "$rc" = 2 ] || fail "reference without permission: exit $rc: $(cat "$tmp/err")"
  grep -q "cannot use the reference file .*: Permission denied" "$tmp/err" || fail "no permission not told: $(cat "$tmp/err")"
  [ -z "$(ls -A "$tmp/out")" ] || fail "reference without permission: something was written"
fi
# A readable reference is used.
"$CLI" convert -q -o "$tmp/out" --reference "$JWW" "$tmp/in/ok.jws" || fail "a good reference refused"
[ -s "$tmp/out/ok.jww" ] || fail "a good reference: nothing converted"
rm -f "$tmp/out/"*

# --- A source that does not exist fails alone ---------------------------------
cp "$JWW" "$tmp/in/ok.jww"
while IFS='|' read -r name args made; do
  rm -f "$tmp/out/"*
  (cd "$tmp/in" && eval "\"$CLI\" $args") >"$tmp/stdout" 2>"$tmp/err"
  rc=$?
  if [ "$name" = render ] && grep -q "not available" "$tmp/err"; then
    skip "render: this build draws no pictures"
    continue
  fi
  [ $rc = 1 ] || fail "$name with a missing source: exit $rc, want 1: $(cat "$tmp/err")"
  grep -q "missing\.j.*: No such file or directory" "$tmp/err" || fail "$name: cause not told: $(cat "$tmp/err")"
  [ "$(grep -c missing "$tmp/err")" = 1 ] || fail "$name: the missing file told more than once: $(cat "$tmp/err")"
  if [ -n "$made" ]; then
    [ -s "$tmp/out/$made" ] || fail "$name: the other file was not handled"
  else
    grep -q "ok.jww" "$tmp/stdout" || fail "$name: the other file was not reported"
  fi
done <<EOF
convert|convert -q -o $tmp/out ok.jws missing.jws|ok.jww
render|render -q -o $tmp/out missing.jww ok.jww|ok.png
info|info missing.jww ok.jww|
EOF
echo "mistaken_inputs: ok"
