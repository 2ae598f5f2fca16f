#!/usr/bin/env bash
# Makes the Windows installer from an installed tree (`cmake --install` of
# the Windows build):
#   bash scripts/windows_installer.sh STAGE VERSION INSTALLER
# The uninstaller deletes exactly the files of STAGE, listed here, so that
# nothing a user put in the program's folder is removed with it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
STAGE="$(cd "$1" && pwd)"
VERSION="$2"
INSTALLER="$3"
mkdir -p "$(dirname "$INSTALLER")"
INSTALLER="$(cd "$(dirname "$INSTALLER")" && pwd)/$(basename "$INSTALLER")"
for needed in tenzu.exe tenzu-cli.exe tenzu.ico LICENSE.txt THIRD-PARTY-NOTICES.txt platforms/qwindows.dll; do
  [ -f "$STAGE/$needed" ] || { echo "windows_installer: $STAGE has no $needed" >&2; exit 1; }
done

files="$(mktemp "${TMPDIR:-/tmp}/tenzu-files.XXXXXX.nsh")"
trap 'rm -f "$files"' EXIT
{
  (cd "$STAGE" && find . -type f | sort) | while read -r f; do
    printf 'Delete "$INSTDIR\\%s"\n' "$(echo "${f#./}" | tr / '\\')"
  done
  # Folders deepest first; a folder the user added files to stays.
  (cd "$STAGE" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "$(echo "${d#./}" | tr / '\\')"
  done
} >"$files"

rm -f "$INSTALLER"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" -DSTAGE="$STAGE" -DFILES="$files" \
  -DOUTFILE="$INSTALLER" "$ROOT/packaging/windows/tenzu.nsi" >&2
[ -s "$INSTALLER" ] || { echo "windows_installer: makensis made no installer" >&2; exit 1; }
