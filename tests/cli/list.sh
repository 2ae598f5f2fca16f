#!/usr/bin/env bash
# `tenzu-cli list`: the file list's rows of a folder, tab-separated, with
# memos of JWW, JWC, JWK and backup files, the type filters and exit status.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
dir=$tmp/folder
mkdir -p "$dir/sub.jww"

cp "$SAMPLES/jww/敷地図.jww" "$dir/a.jww"
cp "$SAMPLES/jww/Test2.jww" "$dir/plan.BAK"
cp "$SAMPLES/jwk/B-KIT.JWK" "$dir/k.JWK"
cp "$SAMPLES/jws/CLOCKSP.jws" "$dir/clock.jws"
cp "$SAMPLES/jww/敷地図.jww" "$dir/.hidden.jww"
python3 - "$dir" <<'PY'
import os, sys
d = sys.argv[1]
def pad(b, n, f=b"\0"): return (b + f * n)[:n]
block0 = pad(pad(b"jw_cad(c)data.......", 40, b".") + pad("図面".encode("cp932") + b"\r\n", 32) + pad(b"two", 32), 200, b" ")
jwc = block0 + pad(b"1,2", 200) * 3
open(os.path.join(d, "x.bk2"), "wb").write(jwc)
open(os.path.join(d, "old.jwc"), "wb").write(jwc)
open(os.path.join(d, "short.jwc"), "wb").write(jwc[:799])
open(os.path.join(d, "notes.txt"), "wb").write(b"hello")
PY
chmod a-w "$dir/notes.txt"
touch -d "2020-01-02 03:04:05" "$dir/notes.txt"

"$CLI" list "$dir" >"$tmp/all.tsv" 2>"$tmp/err" || fail "list exited $?"
[ -s "$tmp/err" ] && fail "unexpected stderr: $(cat "$tmp/err")"
python3 - "$tmp/all.tsv" "$dir" <<'PY' || fail "rows of list"
import os, sys
rows = [l.split("\t") for l in open(sys.argv[1], encoding="utf-8").read().splitlines()]
assert all(len(r) == 6 for r in rows), rows
by = {r[0]: r for r in rows}
# Hidden files and folders are not listed; everything else is, in the folder's own order.
assert sorted(by) == sorted(["a.jww", "plan.BAK", "k.JWK", "clock.jws", "x.bk2", "old.jwc", "short.jwc", "notes.txt"]), sorted(by)
assert [r[0] for r in rows] == [n for n in os.listdir(sys.argv[2]) if n in by]
for name, r in by.items():
    assert int(r[1]) == os.path.getsize(os.path.join(sys.argv[2], name)), r
assert by["a.jww"][2:4] == [".JWW", "敷地図"], by["a.jww"]
# A memo of two lines shows its line break escaped (the window drops it).
assert by["plan.BAK"][2:4] == [".BAK", "日影図　ＴＥＳＴ用データ\\x0d\\x0a（切妻屋根）"], by["plan.BAK"]
assert by["k.JWK"][2:4] == [".JWK", "押入　建具準備 "], by["k.JWK"]
assert by["x.bk2"][2:4] == [".BK2", "図面 two"], by["x.bk2"]
assert by["old.jwc"][3] == "図面 two" and by["short.jwc"][3] == "" and by["clock.jws"][3] == ""
assert by["notes.txt"][2:] == [".TXT", "", "2020/01/02 03:04:04", "R "], by["notes.txt"]
assert by["a.jww"][5] == "", by["a.jww"]
PY

# The type filters.
names() { "$CLI" list "$@" | cut -f1 | sort | tr '\n' ' '; }
[ "$(names --type jww "$dir")" = "a.jww " ] || fail "--type jww: $(names --type jww "$dir")"
[ "$(names --type jws "$dir")" = "clock.jws " ] || fail "--type jws"
[ "$(names --type 'jw?' "$dir")" = "a.jww clock.jws k.JWK old.jwc short.jwc " ] || fail "--type jw?: $(names --type 'jw?' "$dir")"
[ "$(names --type all "$dir" | wc -w)" = 8 ] || fail "--type all"

# An empty folder lists nothing and succeeds.
mkdir "$tmp/empty"
[ -z "$("$CLI" list "$tmp/empty")" ] || fail "empty folder"

# Usage errors: missing folder, a file instead of a folder, an unknown type, no folder.
"$CLI" list "$tmp/missing" >/dev/null 2>&1; [ $? = 2 ] || fail "missing folder: want 2"
"$CLI" list "$dir/a.jww" >/dev/null 2>&1; [ $? = 2 ] || fail "file as folder: want 2"
"$CLI" list --type jwc "$dir" >/dev/null 2>&1; [ $? = 2 ] || fail "unknown type: want 2"
"$CLI" list >/dev/null 2>&1; [ $? = 2 ] || fail "no folder: want 2"
# -r: every folder below, in the tree's order, names with their sub-folder;
# hidden folders and folder links are left out; the type filter holds.
tree=$tmp/tree
mkdir -p "$tree/b/deep" "$tree/a" "$tree/.hidden" "$tree/部品"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tree/top.jws"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tree/b/deep/x.jws"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tree/a/x.jws"
cp "$SAMPLES/jww/敷地図.jww" "$tree/部品/図面.jww"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tree/.hidden/h.jws"
ln -s "$tree/a" "$tree/link"
got=$("$CLI" list -r "$tree" | cut -f1 | tr '\n' ' ')
[ "$got" = "top.jws a/x.jws b/deep/x.jws 部品/図面.jww " ] || fail "list -r: $got"
got=$("$CLI" list -r --type jws "$tree/" | cut -f1 | tr '\n' ' ')
[ "$got" = "top.jws a/x.jws b/deep/x.jws " ] || fail "list -r --type jws: $got"
[ "$("$CLI" list "$tree" | cut -f1 | tr '\n' ' ')" = "top.jws " ] || fail "list without -r stays in the folder"

# --version names the program and its version.
"$CLI" --version | grep -Eq '^tenzu-cli [0-9]+\.[0-9]+' || fail "--version: $("$CLI" --version)"
echo "list: ok"
