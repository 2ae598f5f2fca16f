#!/usr/bin/env bash
# Installs what is missing, builds tenzu and runs every test:
#  1. the normal build (gcc): unit, command-line and window tests;
#  2. the Windows build (MinGW-w64, cmake/mingw-w64-x86_64.cmake): the core
#     library, tenzu-cli and the core tests, run under Wine in a prefix of
#     its own (build-win/wineprefix), without windows or network;
#  3. a clang build with AddressSanitizer + UndefinedBehaviorSanitizer, without
#     the window: the unit and command-line tests again, the painter's test
#     (Qt Gui, off-screen) among them, then every libFuzzer target (the one
#     that builds and paints drawings too) for a bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

# -O2 as the native build (at -O3 the MinGW GCC 12 warns falsely inside
# std::string); no debug information, which would swell the static programs.
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DTENZU_BUILD_GUI=OFF -DTENZU_BUILD_BENCH=OFF >/dev/null
cmake --build build-win -j "$JOBS"
# Wine's server for that prefix is stopped when this script ends, passed or not.
trap 'WINEPREFIX="$PWD/build-win/wineprefix" wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir build-win --output-on-failure -j "$JOBS"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DTENZU_SANITIZE=ON -DTENZU_FUZZ=ON \
  -DTENZU_BUILD_GUI=OFF -DTENZU_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

bash scripts/fuzz.sh build-asan "${TENZU_FUZZ_SECONDS:-20}"
