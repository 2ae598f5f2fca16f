#!/usr/bin/env bash
# Pictures of the real Windows window for looking at, not a test: the
# picture programs of the Windows build (browse_shot, batch_shot, window_shot,
# export_shot) run under
# Wine on Qt's windows platform, on an Xvfb screen, at 96, 144 and 192 DPI
# (100 %, 150 % and 200 % display scaling, set by LogPixels in the prefix's
# registry).
#   bash scripts/windows_screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# (defaults build-win and BUILD_DIR/screenshots; needs xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="$(cd "${1:-build-win}" && pwd)"
OUT="${2:-$BUILD/screenshots}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
command -v Xvfb >/dev/null || { echo "windows_screenshots: Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }

display=":$((90 + RANDOM % 9))"
xvfb=
export WINEPREFIX="$BUILD/shot-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="$display"
trap 'wineserver -k 2>/dev/null || true; [ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true' EXIT

# Each scaling on a screen of its own size: 1600x1000 at 100 %, as large in
# pixels as the scaling (a 200 % screen has the room of a 1600x1000 one).
screen() {
  [ -z "$xvfb" ] || { wineserver -k 2>/dev/null || true; kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; }
  Xvfb "$display" -screen 0 "$(($1 * 1600 / 96))x$(($1 * 1000 / 96))x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
}

screen 96
bash scripts/wine_prefix.sh "$WINEPREFIX"
for dpi in 96 144 192; do
  screen "$dpi"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
    /t REG_DWORD /d "$dpi" /f >/dev/null
  wineserver -w  # the setting is read when Wine starts again
  mkdir -p "$OUT/$dpi"
  wine "$BUILD/bin/browse_shot.exe" -platform windows "$OUT/$dpi" || echo "browse_shot ended with $?" >&2
  REPORT_SHOT="$OUT/$dpi/report.png" wine "$BUILD/bin/batch_shot.exe" -platform windows \
    "$PWD/tests/data/samples/jws" "$OUT/$dpi/batch" || echo "batch_shot ended with $?" >&2
  wine "$BUILD/bin/window_shot.exe" -platform windows "$OUT/$dpi/samples.png" >/dev/null ||
    echo "window_shot ended with $?" >&2
  wine "$BUILD/bin/export_shot.exe" -platform windows "$OUT/$dpi/export" >/dev/null ||
    echo "export_shot ended with $?" >&2
done
ls "$OUT"/*/*.png
