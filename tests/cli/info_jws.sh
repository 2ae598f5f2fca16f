#!/usr/bin/env bash
# `tenzu-cli info` on the real JWS files: text and JSON output, exit status.
set -uo pipefail
CLI=$1
DATA=$2
JWS=$DATA/samples/jws
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Every sample, as JSON: one object per file, every read ok, counts add up to
# what the text output shows.
"$CLI" info --json "$JWS"/* >"$tmp/all.json" 2>"$tmp/err" || fail "info --json on the samples exited $?"
[ -s "$tmp/err" ] && fail "unexpected stderr: $(cat "$tmp/err")"
python3 - "$tmp/all.json" <<'PY' || fail "JSON output of the samples"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert len(lines) == 10, len(lines)
keys = ["lines", "arcs", "points", "texts", "dimensions", "solids", "block_inserts"]
by_name = {}
for line in lines:
    o = json.loads(line)
    assert o["ok"] is True and o["kind"] == "jws", o
    assert o["version"] in (351, 420, 600), o["version"]
    assert len(o["scales"]) == 16 and all(isinstance(s, (int, float)) for s in o["scales"])
    assert sorted(o["counts"]) == sorted(keys)
    for d in o["block_definitions"]:
        assert sorted(d) == ["counts", "name"] and sorted(d["counts"]) == sorted(keys)
    by_name[o["path"].rsplit("/", 1)[1]] = o
# Counts of a few files, known from their contents.
bath = by_name["18ﾕﾆｯﾄﾊﾞｽ-125170(折り戸).JWS"]
assert bath["version"] == 600
assert bath["counts"] == dict(zip(keys, [40, 18, 0, 0, 0, 0, 0])), bath["counts"]
assert [d["name"] for d in bath["block_definitions"]] == ["ttttt@@SfigorgFlag@@4"]
assert bath["block_definitions"][0]["counts"] == dict(zip(keys, [441, 91, 0, 15, 0, 0, 0]))
assert bath["scales"][10] == 200 and bath["scales"][0] == 100
clock = by_name["CLOCKSP.jws"]
assert clock["version"] == 351 and clock["counts"]["lines"] == 9 and clock["counts"]["arcs"] == 2
assert by_name["自動車側面-2.jws"]["version"] == 420
assert by_name["ﾌｫﾙﾀﾞｰ選択.jws"]["counts"]["texts"] == 3
assert by_name["女性-001.jws"]["scales"][15] == 1
PY

# Text output of one file.
"$CLI" info "$JWS/CLOCKSP.jws" >"$tmp/clock.txt" || fail "info on CLOCKSP.jws exited $?"
grep -q "kind: jws" "$tmp/clock.txt" || fail "text: kind"
grep -q "version: 351" "$tmp/clock.txt" || fail "text: version"
grep -q "entities: 11 (lines=9 arcs=2 points=0 texts=0 dimensions=0 solids=0 block_inserts=0)" "$tmp/clock.txt" || fail "text: counts"
grep -q "scales: 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100" "$tmp/clock.txt" || fail "text: scales"
"$CLI" info "$JWS/18ﾕﾆｯﾄﾊﾞｽ-125170(折り戸).JWS" | grep -q '1. "ttttt@@SfigorgFlag@@4": 547 (lines=441 arcs=91' \
  || fail "text: block definition"

# A file that is not JWS, a truncated JWS and a missing file fail with status 1,
# an error on stderr, and the good file in the same call is still shown.
head -c 600 "$JWS/CLOCKSP.jws" >"$tmp/cut.jws"
printf 'not a figure file' >"$tmp/other.jws"
"$CLI" info --json "$JWS/CLOCKSP.jws" "$tmp/cut.jws" "$tmp/other.jws" "$tmp/missing.jws" >"$tmp/mixed.json" 2>"$tmp/err"
rc=$?
[ "$rc" = 1 ] || fail "mixed files: exit $rc, want 1"
[ "$(wc -l <"$tmp/err")" = 3 ] || fail "mixed files: want 3 error lines, got: $(cat "$tmp/err")"
python3 - "$tmp/mixed.json" <<'PY' || fail "JSON of failed reads"
import json, sys
objs = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
assert [o["ok"] for o in objs] == [True, False, False, False], objs
for o in objs[1:]:
    assert isinstance(o["error"], str) and o["error"], o
assert objs[1]["kind"] == "jws"
# Each failure says why: the reader's offset, or the system's words.
assert " at offset " in objs[1]["error"], objs[1]
assert objs[3]["error"] == "cannot read the file: No such file or directory", objs[3]
PY
"$CLI" info "$tmp/cut.jws" >"$tmp/out" 2>"$tmp/err"
[ $? = 1 ] || fail "truncated file: want exit 1"
[ -s "$tmp/err" ] || fail "truncated file: no error on stderr"
"$CLI" info "$tmp" >/dev/null 2>"$tmp/err"
[ $? = 1 ] || fail "directory: want exit 1"
grep -q ": cannot read the file: Is a directory$" "$tmp/err" || fail "directory: no reason: $(cat "$tmp/err")"

# Usage errors exit 2.
"$CLI" info >/dev/null 2>&1; [ $? = 2 ] || fail "info without files: want exit 2"
"$CLI" info --nosuch "$JWS/CLOCKSP.jws" >/dev/null 2>&1; [ $? = 2 ] || fail "unknown option: want exit 2"
"$CLI" >/dev/null 2>&1; [ $? = 2 ] || fail "no subcommand: want exit 2"
"$CLI" info --help >/dev/null 2>&1 || fail "help: want exit 0"
echo "info_jws: ok"
