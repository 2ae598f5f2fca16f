#!/usr/bin/env bash
# `tenzu-cli export --format dxf`: every real JWW and JWS sample becomes a DXF
# that ezdxf reads and audits without errors, with its entities and a layer
# for every JW layer; every dimension value written as a plain number
# measures that many millimetres in the DXF (the scales of the layer groups
# applied); LibreCAD prints the JWW samples' DXF to a PDF that is not blank;
# failures (a missing file, a file that is no drawing, a read-only or full
# output folder, a name taken by a folder, colliding outputs) are told with
# their causes and exit status 1, never leaving a partial file; an unknown
# format is a usage error. Mounts need the superuser and are skipped without it.
set -uo pipefail
CLI=$1
DATA=$2
SAMPLES=$DATA/samples
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skip: $*"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export PYTHONUTF8=1
# The system's Python has the Debian python3-ezdxf package.
PY=python3
[ -x /usr/bin/python3 ] && PY=/usr/bin/python3
$PY -c "import ezdxf" 2>/dev/null || fail "ezdxf is missing (apt-get install python3-ezdxf)"

# --- Every sample, audited by ezdxf -------------------------------------------
mkdir -p "$tmp/out/jww" "$tmp/out/jws"
"$CLI" export --format dxf -q -o "$tmp/out/jww" "$SAMPLES/jww" || fail "export of the JWW samples: exit $?"
"$CLI" export --format dxf -q -o "$tmp/out/jws" "$SAMPLES/jws" || fail "export of the JWS samples: exit $?"
[ "$(ls "$tmp/out/jww" | wc -l)" = "$(ls "$SAMPLES/jww"/*.jww | wc -l)" ] || fail "JWW outputs: $(ls "$tmp/out/jww")"
[ "$(ls "$tmp/out/jws" | wc -l)" = "$(ls "$SAMPLES/jws" | grep -ci "\.jws$")" ] || fail "JWS outputs: $(ls "$tmp/out/jws")"

cat >"$tmp/audit.py" <<'PY'
# Reads each DXF with ezdxf: version, units, an audit without errors,
# entities in model space, a layer for each JW layer.
import sys, ezdxf
for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        sys.exit(f"{path}: audit errors: " + "; ".join(e.message for e in auditor.errors[:5]))
    if doc.dxfversion != "AC1021":
        sys.exit(f"{path}: version {doc.dxfversion}")
    if doc.header.get("$INSUNITS") != 4:
        sys.exit(f"{path}: $INSUNITS {doc.header.get('$INSUNITS')}")
    count = len(doc.modelspace())
    if count == 0:
        sys.exit(f"{path}: no entities")
    names = {layer.dxf.name.split(" ")[0] for layer in doc.layers}
    missing = [f"{g:X}-{l:X}" for g in range(16) for l in range(16) if f"{g:X}-{l:X}" not in names]
    if missing:
        sys.exit(f"{path}: layers missing: {missing[:5]}")
    for insert in doc.modelspace().query("INSERT"):
        if insert.dxf.name not in doc.blocks:
            sys.exit(f"{path}: insertion of a block not written: {insert.dxf.name}")
PY
$PY "$tmp/audit.py" "$tmp"/out/jww/*.dxf "$tmp"/out/jws/*.dxf || fail "ezdxf audit"

# --- Dimensions measure what their values say --------------------------------
# A dimension of a JW drawing is a value text above its dimension line (or a
# dimension record, written as a DIMENSION). For each text that is a plain
# number ("3640", "9,000"), the lines parallel to it whose middle part it
# sits over (within three text heights) are its candidates; one of them must
# be that many millimetres long. Each DIMENSION with a plain number must
# measure it. Prints how many were checked.
cat >"$tmp/dimensions.py" <<'PY'
import math, re, sys, ezdxf
PLAIN = re.compile(r"\d{1,3}(,\d{3})+|\d+")
checked = 0
for path in sys.argv[2:]:
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    for dim in msp.query("DIMENSION"):
        text = dim.dxf.text.strip()
        if PLAIN.fullmatch(text):
            checked += 1
            if abs(dim.get_measurement() - float(text.replace(",", ""))) > 0.5:
                sys.exit(f"{path}: dimension {text} measures {dim.get_measurement()}")
    lines = [(l.dxf.start, l.dxf.end) for l in msp.query("LINE")]
    for t in msp.query("TEXT"):
        text = t.dxf.text.strip()
        if not PLAIN.fullmatch(text):
            continue
        value = float(text.replace(",", ""))
        a = math.radians(t.dxf.rotation)
        ux, uy = math.cos(a), math.sin(a)
        h = t.dxf.height
        # The text's length: its width factor times the natural width of its
        # characters (half-width ones half as wide as they are high).
        length = t.dxf.width * h * sum(0.5 if ord(c) < 0x100 else 1.0 for c in text)
        mx, my = t.dxf.insert.x + ux * length / 2, t.dxf.insert.y + uy * length / 2
        near = []
        for p, q in lines:
            dx, dy = q.x - p.x, q.y - p.y
            n = math.hypot(dx, dy)
            if n == 0 or abs(dx * uy - dy * ux) / n > 0.02:
                continue
            off = abs((mx - p.x) * dy - (my - p.y) * dx) / n
            along = ((mx - p.x) * dx + (my - p.y) * dy) / n
            if off <= 3 * h and -h <= along <= n + h:
                near.append(n)
        if not near:
            continue
        checked += 1
        if not any(abs(n - value) <= 0.5 for n in near):
            sys.exit(f"{path}: dimension {text} at {t.dxf.insert}: lines beside it measure {sorted(near)[:5]}")
print(checked)
if checked < int(sys.argv[1]):
    sys.exit(f"only {checked} dimensions checked")
PY
checked=$($PY "$tmp/dimensions.py" 20 "$tmp"/out/jww/*.dxf "$tmp"/out/jws/*.dxf 2>&1) || fail "dimensions: $checked"
echo "dimensions checked: $checked"

# --- LibreCAD prints the JWW samples' DXF --------------------------------------
if command -v librecad >/dev/null && command -v pdftoppm >/dev/null && command -v convert >/dev/null; then
  # dxf2pdf writes each PDF beside its DXF, under the same name.
  mkdir -p "$tmp/print"
  for dxf in "$tmp"/out/jww/*.dxf; do
    rm -f "$tmp"/print/* "$tmp"/page*.png
    cp "$dxf" "$tmp/print/drawing.dxf"
    pdf="$tmp/print/drawing.pdf"
    (cd "$tmp/print" && QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -a drawing.dxf >/dev/null 2>&1)
    [ -s "$pdf" ] || fail "LibreCAD printed no PDF of $dxf"
    pdftoppm -r 30 -png -f 1 -l 1 "$pdf" "$tmp/page" || fail "pdftoppm: $dxf"
    mean=$(convert "$tmp"/page*.png -colorspace gray -format "%[fx:mean]" info:)
    awk -v m="$mean" 'BEGIN { exit !(m < 0.999) }' || fail "LibreCAD's page of $dxf is blank (mean $mean)"
  done
else
  skip "LibreCAD print (librecad, pdftoppm or convert missing)"
fi

# --- One file to a named output, -r into sub-folders ---------------------------
"$CLI" export --format dxf -q --output-file "$tmp/one.dxf" "$SAMPLES/jws/CLOCKSP.jws" || fail "--output-file"
$PY "$tmp/audit.py" "$tmp/one.dxf" || fail "--output-file audit"
mkdir -p "$tmp/tree/in/sub" "$tmp/tree/out"
cp "$SAMPLES/jww/Test2.jww" "$tmp/tree/in/"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/tree/in/sub/"
"$CLI" export --format dxf -r -o "$tmp/tree/out" "$tmp/tree/in" >"$tmp/out.txt" || fail "-r: exit $?"
[ -s "$tmp/tree/out/Test2.dxf" ] && [ -s "$tmp/tree/out/sub/CLOCKSP.dxf" ] || fail "-r outputs: $(find "$tmp/tree/out")"
[ "$(cat "$tmp/out.txt")" = "exported 2 of 2 drawings (0 failed)" ] || fail "-r summary: $(cat "$tmp/out.txt")"

# --- Usage errors ------------------------------------------------------------------
"$CLI" export --format svg -o "$tmp" "$SAMPLES/jww/Test2.jww" >/dev/null 2>&1
[ $? = 2 ] || fail "an unknown format: want exit 2"
"$CLI" export --format dxf "$SAMPLES/jww/Test2.jww" >/dev/null 2>&1
[ $? = 2 ] || fail "no output: want exit 2"

# --- Failures: told with their causes, the rest goes on, nothing partial ----
mkdir -p "$tmp/f/o/Test4.dxf"
printf 'not a drawing' >"$tmp/f/notes.jww"
printf 'earlier file' >"$tmp/f/o/Test2.dxf"
"$CLI" export --format dxf -o "$tmp/f/o" "$tmp/f/missing.jww" "$tmp/f/notes.jww" \
  "$SAMPLES/jww/Test4.jww" "$SAMPLES/jww/Test2.jww" >"$tmp/stdout" 2>"$tmp/err"
status=$?
[ $status = 1 ] || fail "failures: exit status $status, want 1"
want="tenzu-cli: failed, cannot read $tmp/f/missing.jww: No such file or directory
tenzu-cli: failed, cannot read $tmp/f/notes.jww: not a JWW or JWS drawing
tenzu-cli: failed, cannot write $tmp/f/o/Test4.dxf (from $SAMPLES/jww/Test4.jww): a folder has the name Test4.dxf"
[ "$(cat "$tmp/err")" = "$want" ] || fail "failure lines:
$(cat "$tmp/err")"
[ "$(cat "$tmp/stdout")" = "exported 1 of 4 drawings (3 failed)" ] || fail "summary: $(cat "$tmp/stdout")"
[ -z "$(ls -A "$tmp/f/o/Test4.dxf")" ] || fail "the folder in the output's way changed"
$PY "$tmp/audit.py" "$tmp/f/o/Test2.dxf" || fail "the earlier file was not replaced by a whole DXF"
[ "$(ls -A "$tmp/f/o")" = "Test2.dxf
Test4.dxf" ] || fail "left in the output folder: $(ls -A "$tmp/f/o")"

# Two drawings whose outputs would take one name: both refused, nothing written.
mkdir -p "$tmp/c/a" "$tmp/c/b" "$tmp/c/o"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/c/a/x.jws"
cp "$SAMPLES/jww/Test2.jww" "$tmp/c/b/X.jww"
"$CLI" export --format dxf -o "$tmp/c/o" "$tmp/c/a/x.jws" "$tmp/c/b/X.jww" "$SAMPLES/jww/敷地図.jww" >"$tmp/stdout" 2>"$tmp/err"
[ $? = 1 ] || fail "colliding outputs: want exit 1"
[ "$(cat "$tmp/err")" = "tenzu-cli: refused, 2 drawings would be written as the same file $tmp/c/o/x.dxf; none of them is exported:
  $tmp/c/a/x.jws
  $tmp/c/b/X.jww" ] || fail "collision lines: $(cat "$tmp/err")"
[ "$(ls "$tmp/c/o")" = "敷地図.dxf" ] || fail "colliding outputs written: $(ls "$tmp/c/o")"

# A read-only output folder and a full one (tmpfs mounts in a mount namespace
# of their own): the failure in the system's words and an empty folder.
. "$(dirname "$0")/lib/tmpfs_mount.sh"
if can_mount; then
  failing_folders サンプル.dxf export --format dxf -o "$tmp/m" "$SAMPLES/jww/サンプル.jww"
else
  skip "read-only and full output folders (no tmpfs mount)"
fi
echo "ok"
