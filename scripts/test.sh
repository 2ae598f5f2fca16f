#!/usr/bin/env bash
# Installs what is missing, builds tenzu and runs every test, each build from
# its preset (CMakePresets.json) with warnings as errors:
#  1. the layout: every C++ file as clang-format lays it out (.clang-format);
#  2. the normal build (gcc, the ci preset); clang-tidy over its sources
#     under src/ (scripts/check_tidy.sh, .clang-tidy; sources found clean
#     before and unchanged are not read again); unit, command-line and
#     window tests, and every fuzz target's corpus replayed once;
#  3. the Windows build (scripts/windows.sh): Qt for Windows from Debian's
#     sources (cached outside the tree), tenzu.exe and tenzu-cli.exe, the
#     unit, window, painter and SVG writer tests under Wine in a prefix of
#     its own (build-win/wineprefix), and the installer, checked in a fresh
#     prefix;
#  4. a clang build with ThreadSanitizer, without Qt: the unit and
#     command-line tests, the batch runner's, the thumbnail queue's and the
#     folder lock's threads among them;
#  5. a clang build with AddressSanitizer + UndefinedBehaviorSanitizer: the
#     unit, command-line and window tests again, then every libFuzzer target
#     (the one that builds and paints drawings too) for a bounded time on its
#     seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
WERROR=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

bash scripts/check_format.sh
echo "test.sh: the layout checked after $SECONDS s"

# The dev build's options without its debug information (the ci preset),
# which nobody reads here and which costs a third of the compile time.
cmake --preset ci "$WERROR" >/dev/null
cmake --build --preset ci -j "$JOBS"
echo "test.sh: the native build done after $SECONDS s"
# After the build: the window code's compile commands name its generated
# (moc) include folder.
bash scripts/check_tidy.sh build-ci
echo "test.sh: clang-tidy done after $SECONDS s"
ctest --preset ci -j "$JOBS"
echo "test.sh: the native build and its tests done after $SECONDS s"

# Everything on Windows: Qt for Windows (built once, then cached outside the
# tree), both programs and their tests under Wine, the installer and its
# check in a fresh Wine prefix.
windows_from=$SECONDS
TENZU_WERROR=ON bash scripts/windows.sh build-win
echo "test.sh: the Windows part done in $((SECONDS - windows_from)) s, after $SECONDS s"

cmake --preset tsan "$WERROR" >/dev/null
cmake --build --preset tsan -j "$JOBS"
ctest --preset tsan -j "$JOBS"
echo "test.sh: the ThreadSanitizer build and its tests done after $SECONDS s"

cmake --preset asan "$WERROR" >/dev/null
cmake --build --preset asan -j "$JOBS"
ctest --preset asan -j "$JOBS"
bash scripts/fuzz.sh build-asan "${TENZU_FUZZ_SECONDS:-20}"
echo "test.sh: every test passed, in $SECONDS s"
