#!/usr/bin/env bash
# All of the Windows work, on Debian:
#  1. Qt for Windows from Debian's qtbase source, built once and kept in a
#     cache outside the work tree (scripts/windows_qt.sh);
#  2. tenzu.exe, tenzu-cli.exe (with render) and every test that runs on
#     Windows, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake);
#  3. the tests, under Wine in a prefix of its own (BUILD_DIR/wineprefix),
#     the window tests on Qt's off-screen platform;
#  4. the installer (NSIS), then its check under Wine in a fresh prefix:
#     silent install, the programs answering, the file types registered, an
#     upgrade in place, a refusal while tenzu runs, and the uninstall.
# The installer's path is the last line printed.
#   bash scripts/windows.sh [BUILD_DIR]     (default build-win)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD="${1:-build-win}"
mkdir -p "$BUILD"
BUILD="$(cd "$BUILD" && pwd)"
JOBS=$(nproc)

bash scripts/deps.sh
QT="$(bash scripts/windows_qt.sh | tail -n 1)"
echo "windows: Qt for Windows in $QT"

# The same settings as the "windows" preset, in a folder of the caller's
# choice; TENZU_WERROR=ON makes warnings errors, as the test command does.
# -O2 as the native build (at -O3 the MinGW GCC 12 warns falsely inside
# std::string); no debug information, which would swell the programs.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTENZU_WINDOWS_QT="$QT" \
  -DTENZU_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR="${TENZU_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
# Wine's server for the test prefix is stopped when this script ends,
# passed or not.
trap 'WINEPREFIX="$BUILD/wineprefix" wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# The installed tree, then the installer made from it.
VERSION="$(sed -n 's/^project(tenzu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
STAGE="$BUILD/stage"
rm -rf "$STAGE"
cmake --install "$BUILD" --prefix "$STAGE" --strip >/dev/null
INSTALLER="$BUILD/tenzu-$VERSION-setup.exe"
bash scripts/windows_installer.sh "$STAGE" "$VERSION" "$INSTALLER"

bash tests/install/windows_install_check.sh "$INSTALLER" "$BUILD/install-check" "$ROOT/tests/data/samples"
echo "$INSTALLER"
