#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own source package of qtbase,
# with the project's MinGW-w64 toolchain and Debian's Qt host tools, and keeps
# it in a cache outside the work tree. Prints the Qt prefix as its last line.
#
#   bash scripts/windows_qt.sh
#
# The cache entry is named after the Qt version and a digest of everything
# that shapes the build (the source tarball, the configure options and the
# compilers' versions); another entry is built when one
# of them changes. An entry is built and installed under a temporary name and
# renamed only when whole, so a failed or interrupted build never leaves a
# half Qt that a later run would take for a good one.
#
# Qt is built as shared libraries (DLLs), shipped beside the programs: users
# may replace them with their own build of Qt, as the LGPL asks.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
QT_VERSION=6.4.2
QT_SOURCE_PACKAGE=qt6-base
QT_TARBALL="qt6-base_${QT_VERSION}+dfsg.orig.tar.xz"
CACHE="${TENZU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tenzu}"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
JOBS=$(nproc)

# What tenzu needs: Core, Gui, Widgets and Test, the windows and offscreen
# platform plugins and the Windows styles. Three settings are forced by
# Debian's tarball and Qt 6.4.2 themselves: the tarball leaves out WinTab, so
# tablet events are off; the windows plugin does not compile without OpenGL,
# so it stays on (dynamic OpenGL, nothing more needed to build); and Qt Gui
# builds its DirectWrite font database only with Direct2D, which the windows
# plugin links against, so Direct2D stays on too.
QT_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DINPUT_openssl=no
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_tabletevent=OFF -DFEATURE_opengl=ON
)

say() { echo "windows_qt: $*" >&2; }

mkdir -p "$CACHE/sources"
tarball="$CACHE/sources/$QT_TARBALL"
if [ ! -s "$tarball" ]; then
  # apt-get source needs a deb-src entry for the running suite; add one, of
  # the same mirror as the system's own, when there is none.
  if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    mirror=$(grep -rhs "^URIs:" /etc/apt/sources.list.d/debian.sources | head -1 | awk '{print $2}')
    say "adding a deb-src entry for ${mirror:-http://deb.debian.org/debian}"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "${mirror:-http://deb.debian.org/debian}" "$(. /etc/os-release && echo "$VERSION_CODENAME")" |
      $SUDO tee /etc/apt/sources.list.d/tenzu-debian-src.sources >/dev/null
    $SUDO apt-get update -qq
  fi
  download=$(mktemp -d "$CACHE/sources/download.XXXXXX")
  say "downloading the source of $QT_SOURCE_PACKAGE"
  (cd "$download" && apt-get source --download-only "$QT_SOURCE_PACKAGE" >/dev/null 2>&1) ||
    { say "apt-get source $QT_SOURCE_PACKAGE failed"; exit 1; }
  [ -s "$download/$QT_TARBALL" ] || { say "apt-get source gave no $QT_TARBALL"; exit 1; }
  mv "$download/$QT_TARBALL" "$tarball"
  rm -rf "$download"
fi

key=$( {
  sha256sum "$tarball" | cut -d' ' -f1
  printf '%s\n' "${QT_OPTIONS[@]}"
  x86_64-w64-mingw32-gcc-posix --version | head -1
  x86_64-w64-mingw32-g++-posix --version | head -1
} | sha256sum | cut -c1-12)
prefix="$CACHE/qt-$QT_VERSION-mingw-$key"
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi

# What an interrupted earlier build of this entry left is of no use.
rm -rf "$CACHE/build-qt-$key".*
work=$(mktemp -d "$CACHE/build-qt-$key.XXXXXX")
log="$work/build.log"
fail() {
  say "building Qt failed ($1); the last lines of $log:"
  tail -n 40 "$log" >&2
  exit 1
}
built_from=$SECONDS
say "building Qt $QT_VERSION for Windows into $prefix (log: $log)"
tar -xf "$tarball" -C "$work" || fail "unpacking"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-*' | head -1)
[ -n "$src" ] || fail "no qtbase folder in $QT_TARBALL"
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${QT_OPTIONS[@]}" >"$log" 2>&1 || fail "configure"
ninja -C "$work/build" -j "$JOBS" >>"$log" 2>&1 || fail "build"
# Installed into a staging folder first, then renamed into place whole.
DESTDIR="$work/stage" cmake --install "$work/build" --strip >>"$log" 2>&1 || fail "install"
[ -f "$work/stage$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] || fail "install left no Qt6Config.cmake"
rm -rf "$prefix"
mv "$work/stage$prefix" "$prefix"
rm -rf "$work"
say "Qt is ready, built in $((SECONDS - built_from)) s"
echo "$prefix"
