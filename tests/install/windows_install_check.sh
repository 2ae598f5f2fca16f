#!/usr/bin/env bash
# The Windows installer, run under Wine in a fresh prefix as a user would:
#   bash tests/install/windows_install_check.sh INSTALLER WORKDIR SAMPLES
# An "earlier version" installer is made from the same programs plus a file
# of its own, so that the upgrade is seen to replace that version in place.
# Checked: a silent install puts the programs, their DLLs and the Start-menu
# entry in place and registers the four file types, leaving alone a type
# Jw_cad owns; both programs answer --version, and tenzu-cli draws a real
# drawing; while tenzu runs, installing and uninstalling refuse and change
# nothing; a silent uninstall removes the programs and tenzu's registrations
# and keeps the user's settings and Jw_cad's association.
set -euo pipefail
INSTALLER="$(readlink -f "$1")"
WORK="$2"
SAMPLES="$(readlink -f "$3")"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$WORK"
mkdir -p "$WORK"
WORK="$(cd "$WORK" && pwd)"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= WAYLAND_DISPLAY=
running_pid=""
cleanup() {
  [ -n "$running_pid" ] && kill "$running_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "windows_install_check: FAIL: $*" >&2; exit 1; }
step() { echo "windows_install_check: $*" >&2; }

bash "$ROOT/scripts/wine_prefix.sh" "$WINEPREFIX"
PROGRAMS="$WINEPREFIX/drive_c/Program Files/tenzu"
START_MENU="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/tenzu.lnk"
VERSION="$(sed -n 's/^project(tenzu VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"

# The default value (or a named one) of a registry key; empty when absent.
reg_value() {
  local key="$1" name="${2:-}"
  local args=(/ve)
  [ -n "$name" ] && args=(/v "$name")
  wine reg query "$key" "${args[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *\(([^)]*)\|[^ ]*\) *REG_[A-Z_]* *\(.*\)$/\2/p' | head -n 1
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

# Jw_cad's own association of .jww, as a machine with Jw_cad has it.
wine reg add 'HKLM\Software\Classes\.jww' /ve /d "JWW.Document" /f >/dev/null
wine reg add 'HKLM\Software\Classes\JWW.Document\shell\open\command' /ve /d '"C:\jww\Jw_win.exe" "%1"' /f >/dev/null

# --- An earlier version, then this one over it ---------------------------
step "installing an earlier version"
earlier_stage="$WORK/earlier-stage"
stage="$(dirname "$INSTALLER")/stage"
[ -d "$stage" ] || fail "no installed tree beside the installer ($stage)"
cp -a "$stage" "$earlier_stage"
echo "left by the earlier version" >"$earlier_stage/earlier-only.txt"
bash "$ROOT/scripts/windows_installer.sh" "$earlier_stage" "1.02" "$WORK/tenzu-1.02-setup.exe" 2>/dev/null
wine "$WORK/tenzu-1.02-setup.exe" /S || fail "the earlier version's silent install failed ($?)"
[ -f "$PROGRAMS/earlier-only.txt" ] || fail "the earlier version was not installed"
[ "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tenzu' DisplayVersion)" = "1.02" ] ||
  fail "the earlier version is not listed in the installed programs"

step "installing $VERSION over it"
wine "$INSTALLER" /S || fail "the silent install failed ($?)"
for f in tenzu.exe tenzu-cli.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
         platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
         translations/qtbase_ja.qm LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ -f "$PROGRAMS/$f" ] || fail "Program Files\\tenzu\\$f is missing after the install"
done
[ ! -e "$PROGRAMS/earlier-only.txt" ] || fail "the earlier version's own file was left behind"
[ -f "$START_MENU" ] || fail "no Start-menu entry"
[ "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tenzu' DisplayVersion)" = "$VERSION" ] ||
  fail "the installed programs do not list version $VERSION"
[ -n "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tenzu' UninstallString)" ] ||
  fail "no uninstaller listed"

# --- The programs answer ---------------------------------------------------
cli="C:\\Program Files\\tenzu\\tenzu-cli.exe"
window="C:\\Program Files\\tenzu\\tenzu.exe"
out="$(wine "$cli" --version 2>&1 | tr -d '\r')"
[ "$out" = "tenzu-cli $VERSION" ] || fail "tenzu-cli --version said: $out"
out="$(wine "$window" --version 2>&1 | tr -d '\r')"
[ "$out" = "tenzu $VERSION" ] || fail "tenzu --version said: $out"
sample="$SAMPLES/jww/Test2.jww"
wine "$cli" render --size 200 --output-file "$WORK/sample.png" "$sample" >/dev/null 2>&1 ||
  fail "the installed tenzu-cli could not draw $(basename "$sample")"
python3 - "$WORK/sample.png" <<'EOF' || fail "the installed tenzu-cli drew no PNG picture"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
width, height = struct.unpack(">II", data[16:24])
assert max(width, height) == 200, (width, height)
EOF

# --- File types --------------------------------------------------------------
for ext in .jww .jws .jwc .jwk; do
  [ -n "$(wine reg query "HKLM\\Software\\Classes\\$ext\\OpenWithProgids" /v "tenzu$ext" 2>/dev/null | tr -d '\r' | grep "tenzu$ext")" ] ||
    fail "tenzu is not in the \"Open with\" list of $ext"
  case "$(reg_value "HKLM\\Software\\Classes\\tenzu$ext\\shell\\open\\command")" in
    *'tenzu.exe" "%1"') ;;
    *) fail "tenzu$ext has no open command" ;;
  esac
  key_exists "HKLM\\Software\\Classes\\SystemFileAssociations\\$ext\\shell\\tenzu" ||
    fail "$ext files have no \"tenzu で開く\" verb"
done
[ "$(reg_value 'HKLM\Software\Classes\.jww')" = "JWW.Document" ] || fail "the install took .jww over from Jw_cad"
[ "$(reg_value 'HKLM\Software\Classes\.jws')" = "tenzu.jws" ] || fail ".jws, which had no program, is not tenzu's"

# --- While tenzu runs ----------------------------------------------------------
roaming="$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')")"
[ -d "$roaming" ] || fail "no %APPDATA% folder in the prefix ($roaming)"
mkdir -p "$roaming/tenzu"
settings="$roaming/tenzu/tenzu.ini"
printf '[File]\r\nPath=C:\\図面\r\n' >"$settings"
step "starting tenzu, then installing and uninstalling while it runs"
wine "$window" -platform offscreen >/dev/null 2>&1 &
running_pid=$!
# The program marks itself running before its window is made.
for _ in $(seq 1 60); do
  pgrep -f 'tenzu\.exe' >/dev/null && break
  sleep 0.5
done
sleep 3
kill -0 "$running_pid" 2>/dev/null || fail "tenzu did not start on the offscreen platform"
before="$(md5sum "$PROGRAMS/tenzu.exe" "$PROGRAMS/Qt6Core.dll")"
status=0
wine "$INSTALLER" /S || status=$?
[ "$status" = 2 ] || fail "the install while tenzu runs gave status $status, not 2"
status=0
# "_?=" must reach the uninstaller unquoted (it then runs in place and
# waits): the folder's short name has no space for Wine to quote.
wine "C:\\Program Files\\tenzu\\uninstall.exe" /S "_?=C:\\PROGRA~1\\tenzu" || status=$?
[ "$status" = 2 ] || fail "the uninstall while tenzu runs gave status $status, not 2"
[ "$before" = "$(md5sum "$PROGRAMS/tenzu.exe" "$PROGRAMS/Qt6Core.dll")" ] || fail "the programs changed while tenzu ran"
[ -f "$START_MENU" ] || fail "the Start-menu entry went while tenzu ran"
kill "$running_pid"
wait "$running_pid" 2>/dev/null || true
running_pid=""
for _ in $(seq 1 40); do
  pgrep -f 'tenzu\.exe' >/dev/null || break
  sleep 0.5
done

# --- Uninstall ---------------------------------------------------------------
step "uninstalling"
wine "C:\\Program Files\\tenzu\\uninstall.exe" /S || fail "the silent uninstall failed ($?)"
# The uninstaller runs on from a copy of itself; it is done when the folder goes.
for _ in $(seq 1 120); do
  [ -e "$PROGRAMS" ] || break
  sleep 0.5
done
[ ! -e "$PROGRAMS" ] || fail "Program Files\\tenzu is still there: $(ls "$PROGRAMS" | head)"
[ ! -e "$START_MENU" ] || fail "the Start-menu entry is still there"
! key_exists 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tenzu' || fail "still listed as installed"
for ext in .jww .jws .jwc .jwk; do
  ! key_exists "HKLM\\Software\\Classes\\tenzu$ext" || fail "tenzu$ext is still registered"
  ! key_exists "HKLM\\Software\\Classes\\SystemFileAssociations\\$ext\\shell\\tenzu" || fail "$ext keeps tenzu's verb"
done
[ "$(reg_value 'HKLM\Software\Classes\.jww')" = "JWW.Document" ] || fail "the uninstall took Jw_cad's .jww"
[ -z "$(reg_value 'HKLM\Software\Classes\.jws')" ] || fail ".jws still opens with tenzu"
[ -f "$settings" ] || fail "the uninstall removed the user's settings"
step "passed"
