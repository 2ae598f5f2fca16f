; The Windows installer of tenzu, made by scripts/windows.sh:
;   makensis -DVERSION=1.03 -DSTAGE=<installed tree> -DFILES=<file list include>
;            -DOUTFILE=<installer> packaging/windows/tenzu.nsi
; STAGE holds what `cmake --install` put in Program Files\tenzu; FILES is an
; include made from it that deletes exactly those files again.
;
; - Installs for all users into Program Files\tenzu, with a Start-menu entry
;   and an entry in Windows' installed programs.
; - Registers .jww, .jws, .jwc and .jwk: "tenzu で開く" on each file's menu,
;   tenzu in its "Open with" list, and tenzu as the default program only of a
;   type that has none (a type Jw_cad or the user chose a program for keeps it).
; - Installing over an earlier version removes that version's files first
;   (with its own uninstaller), then installs: one entry, upgraded in place.
; - Refuses, and changes nothing, while tenzu or tenzu-cli runs: the
;   programs hold a named mutex for as long as they run.
; - Uninstalling removes the programs, the entries and the registrations
;   tenzu made, and keeps the user's settings (%APPDATA%\tenzu) and
;   thumbnails.
; Silent: /S installs or uninstalls without questions; a refusal then exits
; with status 2.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "VERSION is not given"
!endif
!define PRODUCT "tenzu"
!define REGKEY "Software\tenzu"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tenzu"
!define MUTEX "tenzu-program-running"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${REGKEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
; A file that cannot be written stops the installation rather than being
; passed over in silence.
AllowSkipFiles off

!define MUI_ICON "${STAGE}\tenzu.ico"
!define MUI_UNICON "${STAGE}\tenzu.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tenzu.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${PRODUCT} ${VERSION} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "MIT License"

; Sets $0 to 1 while one of the programs runs, else 0.
!macro ProgramRunning un
  Function ${un}ProgramRunning
    StrCpy $0 0
    ; SYNCHRONIZE access is enough to see the mutex exists.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${MUTEX}") p .r1'
    ${If} $1 P= 0
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${MUTEX}") p .r1'
    ${EndIf}
    ${If} $1 P<> 0
      System::Call 'kernel32::CloseHandle(p r1)'
      StrCpy $0 1
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro ProgramRunning ""
!insertmacro ProgramRunning "un."

; Waits for the user to close the programs, or quits (status 2) changing
; nothing; a silent run quits at once.
!macro RefuseWhileRunning un
  Function ${un}RefuseWhileRunning
    retry:
    Call ${un}ProgramRunning
    ${If} $0 = 1
      ${If} ${Silent}
        DetailPrint "tenzu is running: close tenzu and tenzu-cli, then run this again."
        SetErrorLevel 2
        Quit
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "tenzu が実行中です。$\n$\ntenzu と tenzu-cli を終了してから「再試行」を押して下さい。$\n「キャンセル」を押すと何も変更せずに終了します。" IDRETRY retry
      SetErrorLevel 2
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "tenzu は 64 ビット版の Windows で動作します。" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  Call RefuseWhileRunning
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.RefuseWhileRunning
FunctionEnd

; Registers one file type: tenzu's own type name, the "tenzu で開く" verb on
; every file of the extension, tenzu in its "Open with" list, and tenzu as
; its default program only when it has none.
!macro RegisterType ext description
  WriteRegStr HKLM "Software\Classes\tenzu${ext}" "" "${description}"
  WriteRegStr HKLM "Software\Classes\tenzu${ext}\DefaultIcon" "" "$INSTDIR\tenzu.exe,0"
  WriteRegStr HKLM "Software\Classes\tenzu${ext}\shell\open" "" "tenzu で開く"
  WriteRegStr HKLM "Software\Classes\tenzu${ext}\shell\open\command" "" '"$INSTDIR\tenzu.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\${ext}\OpenWithProgids" "tenzu${ext}" ""
  WriteRegStr HKLM "Software\Classes\SystemFileAssociations\${ext}\shell\tenzu" "" "tenzu で開く"
  WriteRegStr HKLM "Software\Classes\SystemFileAssociations\${ext}\shell\tenzu" "Icon" "$INSTDIR\tenzu.exe,0"
  WriteRegStr HKLM "Software\Classes\SystemFileAssociations\${ext}\shell\tenzu\command" "" '"$INSTDIR\tenzu.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\Applications\tenzu.exe\SupportedTypes" "${ext}" ""
  ; HKCR joins the user's own choices to the machine's.
  ReadRegStr $0 HKCR "${ext}" ""
  ReadRegStr $1 HKCU "Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\${ext}\UserChoice" "ProgId"
  ${If} $0 == ""
  ${AndIf} $1 == ""
    WriteRegStr HKLM "Software\Classes\${ext}" "" "tenzu${ext}"
  ${EndIf}
!macroend

; Undoes RegisterType, leaving what other programs or the user set.
!macro UnregisterType ext
  ReadRegStr $0 HKLM "Software\Classes\${ext}" ""
  ${If} $0 == "tenzu${ext}"
    DeleteRegValue HKLM "Software\Classes\${ext}" ""
  ${EndIf}
  DeleteRegValue HKLM "Software\Classes\${ext}\OpenWithProgids" "tenzu${ext}"
  DeleteRegKey /ifempty HKLM "Software\Classes\${ext}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\${ext}"
  DeleteRegKey HKLM "Software\Classes\SystemFileAssociations\${ext}\shell\tenzu"
  DeleteRegKey /ifempty HKLM "Software\Classes\SystemFileAssociations\${ext}\shell"
  DeleteRegKey /ifempty HKLM "Software\Classes\SystemFileAssociations\${ext}"
  DeleteRegKey HKLM "Software\Classes\tenzu${ext}"
!macroend

Section "tenzu" SecMain
  SectionIn RO
  ; An earlier version here: its own uninstaller removes its files and
  ; entries in place (the settings stay), then this version is installed.
  ReadRegStr $2 HKLM "${REGKEY}" "InstallLocation"
  ${If} $2 != ""
  ${AndIf} ${FileExists} "$2\uninstall.exe"
    DetailPrint "Removing the earlier version in $2"
    ExecWait '"$2\uninstall.exe" /S _?=$2' $3
    ${If} $3 <> 0
      SetErrorLevel 2
      Abort "The earlier version in $2 could not be removed (status $3)."
    ${EndIf}
    Delete "$2\uninstall.exe"
    RMDir "$2"
  ${EndIf}

  SetOutPath "$INSTDIR"
  SetOverwrite on
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\tenzu.lnk" "$INSTDIR\tenzu.exe" "" "$INSTDIR\tenzu.exe" 0

  WriteRegStr HKLM "${REGKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${REGKEY}" "Version" "${VERSION}"
  WriteRegStr HKLM "Software\Classes\Applications\tenzu.exe" "FriendlyAppName" "tenzu"
  WriteRegStr HKLM "Software\Classes\Applications\tenzu.exe\shell\open\command" "" '"$INSTDIR\tenzu.exe" "%1"'
  !insertmacro RegisterType ".jww" "Jw_cad 図面ファイル (JWW)"
  !insertmacro RegisterType ".jws" "Jw_cad 図形ファイル (JWS)"
  !insertmacro RegisterType ".jwc" "Jw_cad 図面ファイル (JWC)"
  !insertmacro RegisterType ".jwk" "Jw_cad 図形ファイル (JWK)"
  ; Explorer reads the associations anew.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "tenzu"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "tenzu"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tenzu.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\tenzu.lnk"

  !insertmacro UnregisterType ".jww"
  !insertmacro UnregisterType ".jws"
  !insertmacro UnregisterType ".jwc"
  !insertmacro UnregisterType ".jwk"
  DeleteRegKey HKLM "Software\Classes\Applications\tenzu.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${REGKEY}"
SectionEnd
