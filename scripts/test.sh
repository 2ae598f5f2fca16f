#!/usr/bin/env bash
# Installs what is missing, builds tenzu and runs every test:
#  1. the normal build (gcc): unit, command-line and window tests;
#  2. the Windows build (scripts/windows.sh): Qt for Windows from Debian's
#     sources (cached outside the tree), tenzu.exe and tenzu-cli.exe, the
#     unit, window, painter and SVG writer tests under Wine in a prefix of
#     its own (build-win/wineprefix), and the installer, checked in a fresh
#     prefix;
#  3. a clang build with AddressSanitizer + UndefinedBehaviorSanitizer, without
#     the window: the unit and command-line tests again, the painter's and the
#     SVG writer's tests (Qt Gui, off-screen) among them, then every
#     libFuzzer target (the one that builds and paints drawings too) for a
#     bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"
echo "test.sh: the native build and its tests done after $SECONDS s"

# Everything on Windows: Qt for Windows (built once, then cached outside the
# tree), both programs and their tests under Wine, the installer and its
# check in a fresh Wine prefix.
windows_from=$SECONDS
bash scripts/windows.sh build-win
echo "test.sh: the Windows part done in $((SECONDS - windows_from)) s, after $SECONDS s"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DTENZU_SANITIZE=ON -DTENZU_FUZZ=ON \
  -DTENZU_BUILD_GUI=OFF -DTENZU_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

bash scripts/fuzz.sh build-asan "${TENZU_FUZZ_SECONDS:-20}"
echo "test.sh: every test passed, in $SECONDS s"
