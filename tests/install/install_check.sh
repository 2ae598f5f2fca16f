#!/usr/bin/env bash
# The installed program: `cmake --install` into a scratch prefix puts the two
# programs, a valid desktop entry, the icon, the JW MIME types and the
# thumbnailer in place; the MIME types register and name sample files; the
# thumbnailer's command, as a file manager runs it, makes a PNG thumbnail;
# the Debian package holds exactly those files and installs into and removes
# from a scratch root without leaving anything behind.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SAMPLES=$2
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$BUILD" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install: $(cat "$tmp/install.log")"
expected="bin/tenzu
bin/tenzu-cli
share/applications/tenzu.desktop
share/doc/tenzu/THIRD-PARTY-NOTICES
share/doc/tenzu/copyright
share/icons/hicolor/scalable/apps/tenzu.svg
share/mime/packages/tenzu.xml
share/thumbnailers/tenzu.thumbnailer"
got=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files:
$got"
"$prefix/bin/tenzu-cli" --version | grep -q '^tenzu-cli ' || fail "tenzu-cli --version"
"$prefix/bin/tenzu" --version | grep -q '^tenzu ' || fail "tenzu --version"

desktop-file-validate "$prefix/share/applications/tenzu.desktop" || fail "desktop entry does not validate"
grep -q '^Name\[ja\]=' "$prefix/share/applications/tenzu.desktop" || fail "no Japanese name"

# The MIME database of the prefix, as a desktop would read it.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" || fail "update-mime-database"
mkdir -p "$tmp/home" "$tmp/files"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/files/a.jws"
cp "$SAMPLES/jws/CLOCKSP.jws" "$tmp/files/B.JWS"
cp "$SAMPLES/jww/Test2.jww" "$tmp/files/plan.jww"
cp "$SAMPLES/jww/Test2.jww" "$tmp/files/plan-without-extension"
cp "$SAMPLES/jwk/B-KIT.JWK" "$tmp/files/kit.JWK"
printf 'old' >"$tmp/files/old.jwc"
query() {
  HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share XDG_DATA_DIRS="$prefix/share:/usr/share" \
    xdg-mime query filetype "$1" 2>/dev/null
}
for pair in "a.jws application/x-jw-cad-jws" "B.JWS application/x-jw-cad-jws" "plan.jww application/x-jw-cad-jww" \
            "plan-without-extension application/x-jw-cad-jww" "kit.JWK application/x-jw-cad-jwk" \
            "old.jwc application/x-jw-cad-jwc"; do
  set -- $pair
  type=$(query "$tmp/files/$1")
  [ "$type" = "$2" ] || fail "xdg-mime query filetype $1: '$type', want $2"
done

# The thumbnailer: for the JW types that hold drawings, all defined by the
# installed MIME types; its command, with %s, %i and %o put in as a file
# manager does (each one argument), without a display, writes a PNG whose
# longer side is the size asked for.
thumbnailer=$prefix/share/thumbnailers/tenzu.thumbnailer
grep -qx '\[Thumbnailer Entry\]' "$thumbnailer" || fail "thumbnailer: no [Thumbnailer Entry] group"
[ "$(sed -n 's/^MimeType=//p' "$thumbnailer")" = "application/x-jw-cad-jww;application/x-jw-cad-jws;" ] ||
  fail "thumbnailer MIME types: $(grep '^MimeType=' "$thumbnailer")"
for type in application/x-jw-cad-jww application/x-jw-cad-jws; do
  grep -q "<mime-type type=\"$type\">" "$prefix/share/mime/packages/tenzu.xml" || fail "thumbnailer type $type not defined"
done
[ -x "$prefix/bin/$(sed -n 's/^TryExec=//p' "$thumbnailer")" ] || fail "thumbnailer TryExec is not the installed program"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
cp "$SAMPLES/jws/18ﾕﾆｯﾄﾊﾞｽ-125170(折り戸).JWS" "$tmp/files/unit bath (折り戸).JWS"
for pair in "plan.jww 256" "unit bath (折り戸).JWS 128"; do
  input=$tmp/files/${pair% *}
  size=${pair##* }
  output=$tmp/thumbnail-$size.png
  command=()
  read -ra words <<<"$exec_line"
  for word in "${words[@]}"; do
    case $word in
      %s) command+=("$size") ;;
      %i) command+=("$input") ;;
      %o) command+=("$output") ;;
      *%*) fail "thumbnailer Exec: unexpected field code in $word" ;;
      *) command+=("$word") ;;
    esac
  done
  (unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; PATH="$prefix/bin:$PATH" "${command[@]}") >"$tmp/thumb.log" 2>&1 ||
    fail "thumbnailer: ${command[*]}: $(cat "$tmp/thumb.log")"
  python3 - "$output" "$size" <<'PY' || fail "thumbnail of ${pair% *}"
# A valid PNG: signature, every chunk's CRC, 8-bit RGB(A) rows that inflate
# to the header's size, IEND last; the longer side as asked.
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, kinds, idat = 8, [], b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    assert zlib.crc32(kind + body) == struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0], kind
    kinds.append(kind)
    if kind == b"IHDR":
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
    idat += body if kind == b"IDAT" else b""
    pos += 12 + length
assert kinds[0] == b"IHDR" and kinds[-1] == b"IEND", kinds
assert depth == 8 and colour in (2, 6) and interlace == 0
assert len(zlib.decompress(idat)) == height * (width * (3 if colour == 2 else 4) + 1)
assert max(width, height) == int(sys.argv[2]) and min(width, height) >= 1, (width, height)
PY
done

# The Debian package: its file list, then installed into and removed from a scratch root.
(cd "$tmp" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || fail "cpack: $(tail -20 "$tmp/cpack.log")"
deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
want=$(printf '%s\n' "$expected" | sed 's|^|usr/|' | LC_ALL=C sort)
[ "$files" = "$want" ] || fail "package files:
$files"
dpkg-deb -f "$deb" Package | grep -qx tenzu || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "package depends: $(dpkg-deb -f "$deb" Depends)"
if [ "$(id -u)" = 0 ]; then
  root=$tmp/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg --root="$root" --force-depends -i "$deb" >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
  [ -x "$root/usr/bin/tenzu-cli" ] && [ -f "$root/usr/share/mime/packages/tenzu.xml" ] &&
    [ -f "$root/usr/share/thumbnailers/tenzu.thumbnailer" ] || fail "files after dpkg -i"
  grep -q "MIT License" "$root/usr/share/doc/tenzu/copyright" &&
    grep -q "CLI11" "$root/usr/share/doc/tenzu/THIRD-PARTY-NOTICES" || fail "licence and notices after dpkg -i"
  dpkg --root="$root" -r tenzu >>"$tmp/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$tmp/dpkg.log")"
  left=$(find "$root/usr" -type f 2>/dev/null)
  [ -z "$left" ] || fail "left after dpkg -r: $left"
else
  echo "install: not root, the package is not installed into a scratch root"
fi
echo "install: ok"
