#!/usr/bin/env bash
# `tenzu-cli render`: every real drawing becomes a PNG of the asked size with
# ink on its paper and a well-formed SVG of the same picture, on a machine
# without a display; the thumbnailer's one-file form; failures (a missing
# file, a file that is no drawing, a read-only or full output folder, a
# picture name taken by a folder, colliding pictures) told with their causes
# and exit status 1, never leaving a partial picture; names with Japanese and
# control characters written as they are and shown escaped; usage errors
# exit 2; the other commands never start Qt. Mounts need the superuser and
# are skipped without it.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skip: $*"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export PYTHONUTF8=1
# No display and no platform chosen: render must pick the off-screen one itself.
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

# Picture checks. PNG: signature, chunk CRCs, 8-bit RGB or RGBA without
# interlacing, rows unfiltered and counted; SVG: well-formed, its view box
# the PNG's pixels, its width and height in millimetres at one scale for
# both sides, strokes or fills that are drawing elements, texts as outlines.
cat >"$tmp/pictures.py" <<'PY'
import os, re, struct, sys, zlib
import xml.etree.ElementTree as ET

def png_pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "%s: no PNG signature" % path
    pos, idat, header = 8, b"", None
    while True:
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, "%s: bad CRC in %r" % (path, kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
        if kind == b"IEND":
            break
    assert pos == len(data), "%s: bytes after IEND" % path
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "%s: header %r" % (path, header)
    bpp = 3 if colour == 2 else 4
    stride = width * bpp
    raw = zlib.decompress(idat)
    assert len(raw) == height * (stride + 1), "%s: %d bytes of rows" % (path, len(raw))
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        assert kind <= 4, "%s: filter %d" % (path, kind)
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows

def check_png(path, size, paper=b"\xff\xff\xff"):
    width, height, bpp, rows = png_pixels(path)
    assert max(width, height) == size and min(width, height) >= 1, "%s: %dx%d" % (path, width, height)
    inked = sum(1 for row in rows for i in range(0, len(row), bpp) if row[i:i + 3] != paper)
    assert inked > 0, "%s: every pixel is the paper's" % path
    return width, height

SVG = "{http://www.w3.org/2000/svg}"
DRAWN = {SVG + t for t in ("path", "polyline", "polygon", "line", "ellipse", "circle")}

def check_svg(path, width, height):
    svg = ET.parse(path).getroot()
    assert svg.tag == SVG + "svg", svg.tag
    box = [float(v) for v in svg.get("viewBox").split()]
    assert box == [0, 0, width, height], "%s: view box %r, PNG %dx%d" % (path, box, width, height)
    mm = [re.fullmatch(r"([0-9.]+)mm", svg.get(k)) for k in ("width", "height")]
    assert all(mm), "%s: size %r x %r" % (path, svg.get("width"), svg.get("height"))
    w, h = float(mm[0].group(1)), float(mm[1].group(1))
    # One scale for both sides, to the hundredth of a millimetre written.
    assert abs(w / width - h / height) <= 0.01 / min(width, height) + 1e-9, (path, w, h)
    drawn = [e for e in svg.iter() if e.tag in DRAWN]
    assert drawn, "%s: no drawing elements" % path
    assert not list(svg.iter(SVG + "text")), "%s: texts are not outlines" % path

if __name__ == "__main__":
    mode, size = sys.argv[1], int(sys.argv[2])
    for png in sys.argv[3:]:
        width, height = check_png(png, size)
        if mode == "png+svg":
            check_svg(png[:-4] + ".svg", width, height)
PY

# --- Every real drawing, as PNG and SVG -------------------------------------
mkdir -p "$tmp/all" "$tmp/default"
drawings=("$SAMPLES"/jww/* "$SAMPLES"/jws/*)
[ ${#drawings[@]} -ge 16 ] || fail "samples missing: ${drawings[*]}"
for format in png svg; do
  out=$("$CLI" render --size 300 --format $format -o "$tmp/all" "${drawings[@]}" 2>"$tmp/err")
  status=$?
  [ $status = 0 ] || fail "render --format $format exited $status: $(cat "$tmp/err")"
  [ ! -s "$tmp/err" ] || fail "render --format $format said: $(cat "$tmp/err")"
  [ "$out" = "rendered ${#drawings[@]} of ${#drawings[@]} drawings (0 failed)" ] || fail "summary: $out"
done
pngs=()
for d in "${drawings[@]}"; do
  name=$(basename "$d")
  pngs+=("$tmp/all/${name%.*}.png")
done
[ "$(ls "$tmp/all" | wc -l)" = $((2 * ${#drawings[@]})) ] || fail "pictures: $(ls "$tmp/all")"
python3 "$tmp/pictures.py" png+svg 300 "${pngs[@]}" || fail "pictures of the samples"

# The default size and format: a PNG of 1024 pixels along its longer side.
"$CLI" render -q -o "$tmp/default" "$SAMPLES/jww/Test2.jww" "$SAMPLES/jws/男性-03.jws" >"$tmp/out" 2>&1 ||
  fail "default render: $(cat "$tmp/out")"
[ ! -s "$tmp/out" ] || fail "-q still said: $(cat "$tmp/out")"
python3 "$tmp/pictures.py" png 1024 "$tmp/default/Test2.png" "$tmp/default/男性-03.png" || fail "default pictures"

# --- The thumbnailer's form: one drawing into the file it names -------------
"$CLI" render --size 128 --output-file "$tmp/thumb" -- "$SAMPLES/jws/CLOCKSP.jws" >/dev/null 2>"$tmp/err" ||
  fail "--output-file: $(cat "$tmp/err")"
python3 "$tmp/pictures.py" png 128 "$tmp/thumb" || fail "thumbnail"

# --- Failures: told with their causes, the rest goes on, nothing partial ----
mkdir -p "$tmp/f/o/Test4.png"
printf 'not a drawing' >"$tmp/f/notes.txt"
printf 'earlier picture' >"$tmp/f/o/Test2.png"
"$CLI" render -o "$tmp/f/o" "$tmp/f/missing.jww" "$tmp/f/notes.txt" "$SAMPLES/jwk/B-KIT.JWK" \
  "$SAMPLES/jww/Test4.jww" "$SAMPLES/jww/Test2.jww" "$SAMPLES/jww/Test2.jww" >"$tmp/out" 2>"$tmp/err"
status=$?
[ $status = 1 ] || fail "failures: exit status $status, want 1"
want="tenzu-cli: given more than once, drawn once: $SAMPLES/jww/Test2.jww
tenzu-cli: failed, cannot read $tmp/f/missing.jww as a drawing: No such file or directory
tenzu-cli: failed, cannot read $tmp/f/notes.txt as a drawing: not a JWW or JWS drawing
tenzu-cli: failed, cannot read $SAMPLES/jwk/B-KIT.JWK as a drawing: not a JWW or JWS drawing
tenzu-cli: failed, cannot write $tmp/f/o/Test4.png (from $SAMPLES/jww/Test4.jww): a folder has the name Test4.png"
[ "$(cat "$tmp/err")" = "$want" ] || fail "failure lines:
$(cat "$tmp/err")"
[ "$(cat "$tmp/out")" = "rendered 1 of 5 drawings (4 failed)" ] || fail "summary: $(cat "$tmp/out")"
[ -d "$tmp/f/o/Test4.png" ] && [ -z "$(ls -A "$tmp/f/o/Test4.png")" ] || fail "the folder in the picture's way changed"
python3 "$tmp/pictures.py" png 1024 "$tmp/f/o/Test2.png" || fail "the earlier picture was not replaced"
[ "$(ls -A "$tmp/f/o")" = "Test2.png
Test4.png" ] || fail "left in the output folder: $(ls -A "$tmp/f/o")"

# Two drawings whose pictures would take one name (whatever the case of the
# letters): both refused, nothing written, the others drawn.
mkdir -p "$tmp/c/a" "$tmp/c/b" "$tmp/c/o"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/a/x.jws"
cp "$SAMPLES/jww/Test2.jww" "$tmp/c/b/X.jww"
"$CLI" render -o "$tmp/c/o" "$tmp/c/a/x.jws" "$tmp/c/b/X.jww" "$SAMPLES/jww/敷地図.jww" >"$tmp/out" 2>"$tmp/err"
[ $? = 1 ] || fail "colliding pictures: want exit 1"
[ "$(cat "$tmp/err")" = "tenzu-cli: refused, 2 drawings would be saved as the same picture $tmp/c/o/x.png; none of them is drawn:
  $tmp/c/a/x.jws
  $tmp/c/b/X.jww" ] || fail "collision lines: $(cat "$tmp/err")"
[ "$(ls "$tmp/c/o")" = "敷地図.png" ] || fail "colliding pictures written: $(ls "$tmp/c/o")"
[ "$(cat "$tmp/out")" = "rendered 1 of 3 drawings (2 failed)" ] || fail "summary: $(cat "$tmp/out")"

# The one-file form's file in a folder that does not exist.
"$CLI" render --output-file "$tmp/none/thumb.png" "$SAMPLES/jws/CLOCKSP.jws" >/dev/null 2>"$tmp/err"
[ $? = 1 ] || fail "--output-file into a missing folder: want exit 1"
grep -qx "tenzu-cli: failed, cannot write $tmp/none/thumb.png (from $SAMPLES/jws/CLOCKSP.jws): No such file or directory" \
  "$tmp/err" || fail "--output-file failure: $(cat "$tmp/err")"

# A read-only output folder and a full one (tmpfs mounts in a mount namespace
# of their own, gone with the command): the failure in the system's words
# and an untouched, empty folder.
. "$(dirname "$0")/lib/tmpfs_mount.sh"
if can_mount; then
  failing_folders サンプル.png render -o "$tmp/m" "$SAMPLES/jww/サンプル.jww"
else
  skip "read-only and full output folders (no tmpfs mount)"
fi

# --- Names with Japanese and control characters ------------------------------
odd=$'図面\x1b[31m\nx'
mkdir -p "$tmp/n/o"
cp "$SAMPLES/jww/敷地図.jww" "$tmp/n/$odd.jww"
printf 'not a drawing' >"$tmp/n/$odd.jws"
"$CLI" render -o "$tmp/n/o" "$tmp/n/$odd.jww" >/dev/null 2>"$tmp/err" || fail "odd name: $(cat -v "$tmp/err")"
python3 "$tmp/pictures.py" png 1024 "$tmp/n/o/$odd.png" || fail "picture of the odd name"
"$CLI" render --format svg -o "$tmp/n/o" "$tmp/n/$odd.jws" >/dev/null 2>"$tmp/err"
[ $? = 1 ] || fail "odd name, not a drawing: want exit 1"
[ "$(cat "$tmp/err")" = "tenzu-cli: failed, cannot read $tmp/n/図面\\x1b[31m\\x0ax.jws as a drawing: not a JWW or JWS drawing" ] ||
  fail "odd name not escaped: $(cat -v "$tmp/err")"
pictures=("$tmp/n/o"/*)
[ ${#pictures[@]} = 1 ] || fail "a picture of the failed odd name: $(ls -b "$tmp/n/o")"

# --- Usage errors: status 2, nothing written --------------------------------
mkdir -p "$tmp/u"
one=$SAMPLES/jws/CLOCKSP.jws
while IFS='|' read -r label args; do
  eval "set -- $args"
  "$CLI" render "$@" >/dev/null 2>"$tmp/err"
  status=$?
  [ $status = 2 ] || fail "$label: exit status $status, want 2: $(cat "$tmp/err")"
  [ -s "$tmp/err" ] || fail "$label: nothing said"
done <<EOF
no output|"$one"
no drawing|-o "$tmp/u"
folder and file|-o "$tmp/u" --output-file "$tmp/u/x.png" "$one"
file for two drawings|--output-file "$tmp/u/x.png" "$one" "$one"
unknown format|-o "$tmp/u" --format gif "$one"
size 0|-o "$tmp/u" --size 0 "$one"
size beyond 8192|-o "$tmp/u" --size 8193 "$one"
missing output folder|-o "$tmp/u/none" "$one"
EOF
[ -z "$(ls -A "$tmp/u")" ] || fail "usage errors wrote: $(ls -A "$tmp/u")"

# --- Qt is started by render only, on the platform the user chose -----------
for args in "list $SAMPLES/jww" "info $one"; do
  QT_QPA_PLATFORM=no-such-platform "$CLI" $args >/dev/null 2>"$tmp/err" ||
    fail "$args with an unusable Qt platform: $(cat "$tmp/err")"
done
# Qt ends the program on a platform it cannot load (SIGABRT); the shell's
# note of that goes with the command's errors.
{ QT_QPA_PLATFORM=no-such-platform "$CLI" render -o "$tmp/u" "$one" >/dev/null; } 2>"$tmp/err"
[ $? != 0 ] || fail "render ignored the chosen Qt platform"
grep -q "^tenzu-cli: Qt: .*platform plugin" "$tmp/err" || fail "Qt's failure not told: $(cat "$tmp/err")"
[ -z "$(ls -A "$tmp/u")" ] || fail "render without Qt wrote: $(ls -A "$tmp/u")"
echo "render: ok"
