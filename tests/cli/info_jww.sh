#!/usr/bin/env bash
# `tenzu-cli info` on JWW drawings: the real samples as JSON and text, with
# the drawing's counts as for JWS files, and files that cannot be read (an
# old version, a cut header, a cut drawing).
set -uo pipefail
CLI=$1
DATA=$2
JWW=$DATA/samples/jww
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$CLI" info --json "$JWW"/*.jww >"$tmp/all.json" 2>"$tmp/err" || fail "info --json on the samples exited $?"
[ -s "$tmp/err" ] && fail "unexpected stderr: $(cat "$tmp/err")"
python3 - "$tmp/all.json" <<'PY' || fail "JSON output of the samples"
import json, sys
objs = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
assert len(objs) == 6, len(objs)
keys = ["path", "kind", "signature", "version", "memo", "paper_size", "write_group",
        "scales", "group_names", "counts", "block_definitions", "ok"]
kinds = ["lines", "arcs", "points", "texts", "dimensions", "solids", "block_inserts"]
by_name = {}
for o in objs:
    assert list(o) == keys, list(o)
    assert o["ok"] is True and o["kind"] == "jww" and o["signature"] == "JwwData.", o
    assert len(o["scales"]) == 16 and all(isinstance(s, (int, float)) and s > 0 for s in o["scales"])
    assert len(o["group_names"]) == 16 and all(isinstance(n, str) for n in o["group_names"])
    by_name[o["path"].rsplit("/", 1)[1]] = o
assert by_name["Test2.jww"]["version"] == 600
assert by_name["Test2.jww"]["memo"] == "日影図\u3000ＴＥＳＴ用データ\r\n（切妻屋根）"
assert by_name["Test4.jww"]["memo"] == "日影図ＴＥＳＴ用データ\r\n（かまぼこ屋根の概略日影図）"
assert by_name["サンプル.jww"]["memo"] == "事務所基準階平面図\r\n"
assert by_name["敷地図.jww"]["memo"] == "敷地図\r\n"
for wide in ("2blocks.jww", "non_block.jww"):
    assert by_name[wide]["version"] == 700 and by_name[wide]["memo"] == ""
assert by_name["2blocks.jww"]["scales"][:2] == [50, 200], by_name["2blocks.jww"]["scales"]
assert by_name["2blocks.jww"]["paper_size"] == 3
assert by_name["Test2.jww"]["paper_size"] == 2
# The drawing's counts, known from the files' contents; the same keys as for JWS.
for o in objs:
    assert list(o["counts"]) == kinds, o["counts"]
    for d in o["block_definitions"]:
        assert list(d) == ["name", "counts"] and list(d["counts"]) == kinds, d
assert by_name["Test2.jww"]["counts"] == dict(zip(kinds, [38, 4, 6, 23, 0, 0, 0])), by_name["Test2.jww"]["counts"]
assert by_name["敷地図.jww"]["counts"] == dict(zip(kinds, [9, 0, 0, 0, 0, 0, 0]))
assert by_name["non_block.jww"]["block_definitions"] == []
blocks = by_name["2blocks.jww"]
assert blocks["counts"] == dict(zip(kinds, [0, 0, 0, 6, 0, 0, 2])), blocks["counts"]
assert [d["name"] for d in blocks["block_definitions"]] == ["2lines@@SfigorgFlag@@4", "2circles@@SfigorgFlag@@4"]
assert blocks["block_definitions"][0]["counts"]["lines"] == 2 and blocks["block_definitions"][1]["counts"]["arcs"] == 2
PY

"$CLI" info "$JWW/Test2.jww" >"$tmp/t2.txt" || fail "text info exited $?"
grep -qx "  kind: jww" "$tmp/t2.txt" || fail "text: kind"
grep -qx "  signature: JwwData." "$tmp/t2.txt" || fail "text: signature"
grep -qx "  version: 600" "$tmp/t2.txt" || fail "text: version"
grep -qx "  memo: 日影図　ＴＥＳＴ用データ" "$tmp/t2.txt" || fail "text: memo first line"
grep -qx "        （切妻屋根）" "$tmp/t2.txt" || fail "text: memo second line"
grep -qx "  paper size: 2" "$tmp/t2.txt" || fail "text: paper size"
grep -qx "  scales: 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100" "$tmp/t2.txt" || fail "text: scales"
grep -q "^  group names: \"\"" "$tmp/t2.txt" || fail "text: group names"
grep -qx "  entities: 71 (lines=38 arcs=4 points=6 texts=23 dimensions=0 solids=0 block_inserts=0)" "$tmp/t2.txt" || fail "text: counts"
grep -qx "  block definitions: 0" "$tmp/t2.txt" || fail "text: block definitions"
"$CLI" info "$JWW/2blocks.jww" | grep -qx '    2. "2circles@@SfigorgFlag@@4": 2 (lines=0 arcs=2 points=0 texts=0 dimensions=0 solids=0 block_inserts=0)' \
  || fail "text: block definition"

# Version 219 is refused, saying so; a header cut short fails; both exit 1
# while a good file in the same call is still reported.
src="$JWW/敷地図.jww"
{ head -c 8 "$src"; printf '\xdb\x00\x00\x00'; tail -c +13 "$src"; } >"$tmp/old.jww"
head -c 3000 "$src" >"$tmp/cut.jww"
"$CLI" info --json "$src" "$tmp/old.jww" "$tmp/cut.jww" >"$tmp/mixed.json" 2>"$tmp/err"
rc=$?
[ "$rc" = 1 ] || fail "mixed files: exit $rc, want 1"
[ "$(wc -l <"$tmp/err")" = 2 ] || fail "mixed files: want 2 error lines, got: $(cat "$tmp/err")"
grep -q "219" "$tmp/err" || fail "old version: the error does not name the version"
python3 - "$tmp/mixed.json" <<'PY' || fail "JSON of failed reads"
import json, sys
objs = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
assert [o["ok"] for o in objs] == [True, False, False], objs
old, cut = objs[1], objs[2]
assert old["kind"] == "jww" and old["version"] == 219 and "220" in old["error"], old
assert cut["kind"] == "jww" and cut["error"], cut
# The cut header names the row and field it ends inside, and where that
# field begins: before the cut, and no further back than the longest field.
import re
m = re.fullmatch(r"not a readable JWW file: the header ends inside row (\w+)( \(entry \d+ of \d+\))?, "
                 r"field \d+ \((\w+)\), which begins at offset (\d+)", cut["error"])
assert m, cut["error"]
assert 3000 - 256 < int(m.group(4)) <= 3000, cut["error"]
PY

# A header cut inside the version word: the row and offset are fixed by the format.
head -c 11 "$src" >"$tmp/short.jww"
"$CLI" info "$tmp/short.jww" >"$tmp/out" 2>"$tmp/err"
[ $? = 1 ] || fail "short header: want exit 1"
grep -q "the header ends inside row 2, field 1 (version), which begins at offset 8$" "$tmp/err" ||
  fail "short header: the error does not say where: $(cat "$tmp/err")"
"$CLI" info "$tmp/old.jww" >"$tmp/out" 2>"$tmp/err"
[ $? = 1 ] || fail "old version: want exit 1"
[ -s "$tmp/out" ] && fail "old version: nothing on stdout in text mode"

# A drawing cut after its header: the header reads, the drawing does not;
# the error says what the data lacked and where.
size=$(stat -c %s "$JWW/Test2.jww")
head -c $((size - 100)) "$JWW/Test2.jww" >"$tmp/cutbody.jww"
"$CLI" info --json "$tmp/cutbody.jww" >"$tmp/cutbody.json" 2>"$tmp/err"
[ $? = 1 ] || fail "cut drawing: want exit 1"
python3 - "$tmp/cutbody.json" <<'PY' || fail "JSON of a cut drawing"
import json, re, sys
o = json.loads(open(sys.argv[1], encoding="utf-8").read())
assert o["ok"] is False and o["version"] == 600, o
assert re.fullmatch(r"not a readable JWW file: file ends inside a \"CData\w+\" object at offset \d+", o["error"]), o["error"]
PY
echo "info_jww: ok"
