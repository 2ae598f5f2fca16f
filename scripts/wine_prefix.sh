#!/usr/bin/env bash
# Makes (or brings up to date) a Wine prefix for tenzu's Windows programs:
# the prefix made by wineboot, and Debian's IPA Japanese fonts linked into
# its Fonts folder, as a Japanese Windows has fonts of its own for Japanese.
# Qt's off-screen platform on Windows reads fonts from a folder of its own
# (lib/fonts beside the programs) instead: EXTRA_FONT_FOLDERS get the same
# fonts.
#   bash scripts/wine_prefix.sh PREFIX [EXTRA_FONT_FOLDER...]
set -euo pipefail
prefix="$1"
shift
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
found=0
for fonts in "$prefix/drive_c/windows/Fonts" "$@"; do
  mkdir -p "$fonts"
  for font in /usr/share/fonts/opentype/ipafont-gothic/*.ttf /usr/share/fonts/opentype/ipafont-mincho/*.ttf; do
    [ -f "$font" ] || continue
    ln -sf "$(readlink -f "$font")" "$fonts/$(basename "$(readlink -f "$font")")"
    found=1
  done
done
[ "$found" = 1 ] || { echo "wine_prefix: no IPA fonts found (Debian's fonts-ipafont-gothic)" >&2; exit 1; }
