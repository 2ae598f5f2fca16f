#!/usr/bin/env bash
# The installed program: `cmake --install` into a scratch prefix puts the two
# programs, a valid desktop entry, the icon and the JW MIME types in place;
# the MIME types register and name sample files; the Debian package holds
# exactly those files and installs into and removes from a scratch root
# without leaving anything behind.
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
share/icons/hicolor/scalable/apps/tenzu.svg
share/mime/packages/tenzu.xml"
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
  [ -x "$root/usr/bin/tenzu-cli" ] && [ -f "$root/usr/share/mime/packages/tenzu.xml" ] || fail "files after dpkg -i"
  dpkg --root="$root" -r tenzu >>"$tmp/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$tmp/dpkg.log")"
  left=$(find "$root/usr" -type f 2>/dev/null)
  [ -z "$left" ] || fail "left after dpkg -r: $left"
else
  echo "install: not root, the package is not installed into a scratch root"
fi
echo "install: ok"
