#!/usr/bin/env bash
# File names and file texts holding control bytes, C1 controls and bytes that
# are not UTF-8: `info`, `info --json` and `list` show no raw control byte,
# the text forms escape them as \xNN (a backslash as \\), and a JSON path
# decoded with surrogateescape opens the very file it names.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dir=$tmp/names
mkdir "$dir"
export PYTHONUTF8=1

# The figure and drawing files, each under a hostile name; a JWW whose memo
# and a JWS whose block name carry terminal sequences.
python3 - "$dir" "$SAMPLES" <<'PY'
import os, sys
d, samples = os.fsencode(sys.argv[1]), sys.argv[2]
clock = open(os.path.join(samples, "jws", "CLOCKSP.jws"), "rb").read()
names = [
    b"red\x1b[31m.jws",           # ESC: a colour sequence
    b"two\nlines.jws",            # a forged second line
    b"tab\there.jws",             # would split a row of `list`
    b"cr\rbell\x07del\x7f.jws",   # CR, BEL and DEL
    b"csi\xc2\x9b2J.jws",         # U+009B, the one-character CSI
    b"raw\x9b2J.jws",             # the byte 0x9B alone: CSI to eight-bit terminals
    b"\x90\x7d\x96\xca.jws",      # CP932, not UTF-8
    b"\xff\xfe.jws",              # bytes that never occur in UTF-8
    b"\xe3\x81\xe3\x81\x82.jws",  # a cut UTF-8 character before a whole one
    b"back\\x1b.jws",             # a backslash: must not read as an escape
    "図面.jws".encode(),          # plain UTF-8 stays as it is
]
for n in names:
    open(os.path.join(d, n), "wb").write(clock)
jww = open(os.path.join(samples, "jww", "敷地図.jww"), "rb").read()
memo = "敷地図\r\n".encode("cp932")
assert jww.count(memo) == 1
open(os.path.join(d, b"memo.jww"), "wb").write(jww.replace(memo, b"\x1b[2J\x7f\x07\r\n"))
bath = open(os.path.join(samples, "jws", "18ﾕﾆｯﾄﾊﾞｽ-125170(折り戸).JWS"), "rb").read()
assert bath.count(b"ttttt@@Sfigorg") == 1
open(os.path.join(d, b"block.jws"), "wb").write(bath.replace(b"ttttt@@Sfigorg", b"\x1b[1m\n@@Sfigorg"))
assert len(os.listdir(d)) == 13
PY

# Checks shared by the scripts below: the escaping the text forms use, and a
# scan for raw control bytes (C0 but the allowed separators, DEL, UTF-8 C1).
cat >"$tmp/check.py" <<'PY'
import re
def utf8_len(b, i):
    # Length of the valid UTF-8 character at b[i], 0 when none starts there.
    for n in (1, 2, 3, 4):
        try:
            if len(b[i:i + n].decode("utf-8")) == 1:
                return n
        except UnicodeDecodeError:
            pass
    return 0
def escape(b):
    out = bytearray()
    i = 0
    while i < len(b):
        c, n = b[i], utf8_len(b, i)
        if c < 0x20 or c == 0x7F or (n == 0 and 0x80 <= c <= 0x9F):
            out += b"\\x%02x" % c
        elif n == 2 and c == 0xC2 and b[i + 1] <= 0x9F:
            out += b"\\xc2\\x%02x" % b[i + 1]
            i += 1
        elif c == 0x5C:
            out += b"\\\\"
        else:
            out += b[i:i + max(n, 1)]
            i += max(n, 1) - 1
        i += 1
    return bytes(out)
def unescape(b):
    # Every backslash starts "\\" or "\xNN"; anything else is ambiguous.
    assert re.fullmatch(rb"(?:[^\\]|\\\\|\\x[0-9a-f]{2})*", b, re.S), b
    return re.sub(rb"\\(\\|x([0-9a-f]{2}))",
                  lambda m: b"\\" if m.group(1) == b"\\" else bytes([int(m.group(2), 16)]), b)
def no_raw_controls(data, allowed=b"\n"):
    bad = [c for c in data if (c < 0x20 and c not in allowed) or c == 0x7F]
    assert not bad, "raw control bytes %r" % sorted(set(bad))
    assert not re.search(rb"\xc2[\x80-\x9f]", data), "raw C1 control"
    i = 0
    while i < len(data):  # bytes 0x80..0x9F outside UTF-8: eight-bit C1 controls
        n = utf8_len(data, i)
        assert n or not 0x80 <= data[i] <= 0x9F, "raw eight-bit control at %d" % i
        i += max(n, 1)
PY

# Text output: one report per file, headed by its escaped path; the memo and
# the block name shown escaped.
"$CLI" info "$dir"/* >"$tmp/info.txt" 2>"$tmp/err" || fail "info exited $?: $(cat "$tmp/err")"
python3 - "$tmp" "$dir" <<'PY' || fail "text output of info"
import os, sys
sys.path.insert(0, sys.argv[1])
from check import escape, no_raw_controls
d = os.fsencode(sys.argv[2])
out = open(os.path.join(sys.argv[1], "info.txt"), "rb").read()
no_raw_controls(out)
heads = [l for l in out.split(b"\n") if l and not l.startswith(b" ")]
files = sorted(os.path.join(d, n) for n in os.listdir(d))
assert sorted(heads) == sorted(escape(f) for f in files), heads
lines = out.split(b"\n")
assert b"  memo: \\x1b[2J\\x7f\\x07" in lines, [l for l in lines if b"memo" in l]
assert any(l.startswith(b'    1. "\\x1b[1m\\x0a@@SfigorgFlag@@4": 547 ') for l in lines), \
    [l for l in lines if l.startswith(b"    1.")]
assert os.path.join(d, "図面.jws".encode()) in heads  # UTF-8 names read as they are
PY

# JSON: valid, nothing raw, and every path leads back to its file's bytes.
"$CLI" info --json "$dir"/* >"$tmp/info.json" 2>"$tmp/err" || fail "info --json exited $?: $(cat "$tmp/err")"
python3 - "$tmp" "$dir" <<'PY' || fail "JSON output of info"
import json, os, sys
sys.path.insert(0, sys.argv[1])
from check import no_raw_controls
d = os.fsencode(sys.argv[2])
raw = open(os.path.join(sys.argv[1], "info.json"), "rb").read()
no_raw_controls(raw)
objs = [json.loads(l) for l in raw.decode("utf-8").splitlines()]
files = sorted(os.path.join(d, n) for n in os.listdir(d))
paths = [os.fsencode(o["path"]) for o in objs]
assert sorted(paths) == files, paths
for o, p in zip(objs, paths):
    assert p == o["path"].encode("utf-8", "surrogateescape")
    assert o["ok"] is True, o
    with open(o["path"], "rb") as f:  # the str as given opens the file too
        assert f.read() == open(p, "rb").read()
by = {os.path.basename(p): o for o, p in zip(objs, paths)}
assert by[b"memo.jww"]["memo"] == "\x1b[2J\x7f\x07\r\n", by[b"memo.jww"]
assert by[b"block.jws"]["block_definitions"][0]["name"] == "\x1b[1m\n@@SfigorgFlag@@4"
assert by["図面.jws".encode()]["path"].endswith("/図面.jws")
PY

# Error lines name the path escaped, one line per failed file.
printf 'not a figure' >"$tmp/bad"$'\x1b'"[2J"$'\n'"x.jws"
"$CLI" info "$tmp/bad"$'\x1b'"[2J"$'\n'"x.jws" >/dev/null 2>"$tmp/err"
[ $? = 1 ] || fail "unreadable file: want exit 1"
python3 - "$tmp" <<'PY' || fail "error line of info: $(cat -v "$tmp/err")"
import os, sys
sys.path.insert(0, sys.argv[1])
from check import escape, no_raw_controls
t = os.fsencode(sys.argv[1])
err = open(os.path.join(t, b"err"), "rb").read()
no_raw_controls(err)
assert err.startswith(b"tenzu-cli: " + escape(os.path.join(t, b"bad\x1b[2J\nx.jws")) + b": "), err
assert err.count(b"\n") == 1, err
PY
"$CLI" list "$tmp/no"$'\x1b'"[2J"$'\n'"folder" >/dev/null 2>"$tmp/err"
[ $? = 2 ] || fail "missing folder: want exit 2"
[ "$(cat "$tmp/err")" = "tenzu-cli: $tmp/no\\x1b[2J\\x0afolder: not a folder" ] || fail "error line of list: $(cat -v "$tmp/err")"

# list: one row of six fields per file; the name field unescapes to the
# file's name; nothing raw but the separators.
"$CLI" list "$dir" >"$tmp/list.tsv" 2>"$tmp/err" || fail "list exited $?: $(cat "$tmp/err")"
python3 - "$tmp" "$dir" <<'PY' || fail "rows of list"
import os, sys
sys.path.insert(0, sys.argv[1])
from check import unescape, no_raw_controls
d = os.fsencode(sys.argv[2])
out = open(os.path.join(sys.argv[1], "list.tsv"), "rb").read()
no_raw_controls(out, b"\t\n")
rows = [l.split(b"\t") for l in out.split(b"\n")[:-1]]
assert all(len(r) == 6 for r in rows), rows
assert [unescape(r[0]) for r in rows] == os.listdir(d), rows
by = {unescape(r[0]): r for r in rows}
# The list shows a memo's controls escaped (the window drops them); only the
# memo's final line break is left out.
assert by[b"memo.jww"][3] == b"\\x1b[2J\\x7f\\x07", by[b"memo.jww"]
assert by[b"\x90\x7d\x96\xca.jws"][0] == b"\\x90}\\x96\xca.jws", by[b"\x90\x7d\x96\xca.jws"]
assert by[b"\xe3\x81\xe3\x81\x82.jws"][0] == b"\xe3\\x81\xe3\x81\x82.jws"
assert by[b"back\\x1b.jws"][0] == b"back\\\\x1b.jws"
assert by["図面.jws".encode()][0] == "図面.jws".encode()
assert by[b"raw\x9b2J.jws"][0] == b"raw\\x9b2J.jws"
assert all(r[2] == b".JWS" for n, r in by.items() if n.endswith(b".jws"))
PY
echo "control_names: ok"
