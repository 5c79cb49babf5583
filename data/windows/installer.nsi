; The Windows installer: for the current user only (no administrator rights), into
; %LOCALAPPDATA%\Programs\Quillet, with a Start-menu entry, Quillet under "Open with" for
; .txt files, and an uninstaller listed in Apps & features.
;
; makensis -DVERSION=x.y.z -DSTAGE=<deployed folder> -DFILES=<files.nsh> -DICON=<.ico>
;          -DOUTFILE=<installer.exe> installer.nsi
; FILES holds a line `!insertmacro InstalledFile <folder> <name>` for each staged file
; (folder "." for the top), so that the uninstaller removes those and nothing else.

; A 64-bit installer for a 64-bit program (and one that Wine64 runs too).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APP "Quillet"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define PROG_ID "Quillet.txt"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 3"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro InstalledFile folder name
  !ifdef INSTALLING
    SetOutPath "$INSTDIR\${folder}"
    File "${STAGE}\${folder}\${name}"
  !else
    Delete "$INSTDIR\${folder}\${name}"
    RMDir "$INSTDIR\${folder}"  ; once its last file has gone
  !endif
!macroend

Section "Install"
  SetShellVarContext current
  !define INSTALLING
  !include "${FILES}"
  !undef INSTALLING
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\quillet.exe"

  ; "Open with" for .txt, per user: the program's own entry and a ProgID listed for .txt.
  ; The .txt default is left as it is.
  WriteRegStr HKCU "Software\Classes\Applications\quillet.exe" "FriendlyAppName" "${APP}"
  WriteRegStr HKCU "Software\Classes\Applications\quillet.exe\SupportedTypes" ".txt" ""
  WriteRegStr HKCU "Software\Classes\Applications\quillet.exe\shell\open\command" "" \
    '"$INSTDIR\quillet.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "Text Document"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\quillet.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" \
    '"$INSTDIR\quillet.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.txt\OpenWithProgids" "${PROG_ID}" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillet.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there and nothing else: not the folder when something
; else is in it, and never the settings and recovery files in %APPDATA%\Quillet, which
; may hold unsaved work.
Section "Uninstall"
  SetShellVarContext current
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey HKCU "Software\Classes\Applications\quillet.exe"
  DeleteRegValue HKCU "Software\Classes\.txt\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.txt\OpenWithProgids"
  DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
