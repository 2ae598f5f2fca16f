#!/usr/bin/env bash
# `tenzu-cli info` on JWC drawings and JWK files: memo lines and numbers of
# the real JWK samples and of a made JWC header, files too short for their
# header, and a file of no JW kind.
set -uo pipefail
CLI=$1
DATA=$2
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$CLI" info --json "$DATA"/samples/jwk/* >"$tmp/jwk.json" 2>"$tmp/err" || fail "info on the JWK samples exited $?"
python3 - "$tmp/jwk.json" <<'PY' || fail "JSON of the JWK samples"
import json, sys
objs = {json.loads(l)["path"].rsplit("/", 1)[1]: json.loads(l) for l in open(sys.argv[1], encoding="utf-8")}
b = objs["B-KIT.JWK"]
assert b["ok"] and b["kind"] == "jwk", b
assert b["id_text"].startswith("jw_cad(c)sym"), b
assert b["memo1"] == "押入　建具準備", b
assert b["values"][0][:4] == [22, 6, 0, 0] and b["values"][0][8] == 100.0, b
assert objs["選択拡張子.jwk"]["values"][0][7] == 41
PY

# A JWC header: signature, two memo lines, three lines of numbers (a hex pair first on line 3).
python3 - "$tmp/plan.jwc" "$tmp/short.jwc" <<'PY'
import sys
def block(text):
    b = text.encode("cp932")
    return b + b"\0" * (200 - len(b))
b0 = bytearray(block("jw_cad(c)data......." + " " * 20))
b0[40:72] = "第一行メモ".encode("cp932").ljust(32, b" ")
b0[72:104] = "second\r\nline".encode("cp932").ljust(32, b"\0")
data = bytes(b0) + block("1,2,3," + ",".join(["0"] * 28) + ",7") + block("0.5,1.5") + block("0001:0010,0002:0000,2.5")
open(sys.argv[1], "wb").write(data)
open(sys.argv[2], "wb").write(data[:799])
PY
"$CLI" info --json "$tmp/plan.jwc" >"$tmp/jwc.json" || fail "info on a JWC file exited $?"
python3 - "$tmp/jwc.json" <<'PY' || fail "JSON of the JWC file"
import json, sys
o = json.loads(open(sys.argv[1], encoding="utf-8").read())
assert o["ok"] and o["kind"] == "jwc", o
assert o["memo1"] == "第一行メモ" + " " * 22, o  # the fixed-width field keeps its blanks
assert o["memo2"] == "secondline", o
assert o["memo"].startswith("第一行メモ") and o["memo"].endswith("secondline"), o
line1, line2, line3 = o["values"]
assert line1[:3] == [1, 2, 3] and len(line1) == 32, line1
assert line2[:2] == [0.5, 1.5] and len(line2) == 28, line2
assert line3[:2] == [0x10 + 0x10, 0x20] and line3[2] == 2.5, line3
PY

"$CLI" info "$tmp/plan.jwc" | grep -q "kind: jwc" || fail "text report of a JWC file"

cp "$DATA/samples/jwk/B-KIT.JWK" "$tmp/cut.jwk" && truncate -s 399 "$tmp/cut.jwk"
printf 'plain text' >"$tmp/notes.txt"
for f in short.jwc cut.jwk notes.txt; do
  "$CLI" info "$tmp/$f" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc -eq 1 ] || fail "$f: exit $rc, expected 1"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$f: expected one error line, got: $(cat "$tmp/err")"
done
grep -q "not a JW file" "$tmp/err" || fail "unknown kind not named: $(cat "$tmp/err")"
echo "info_jwcjwk: ok"
