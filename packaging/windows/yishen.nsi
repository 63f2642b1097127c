; The Windows installer (Debian's NSIS): the game for this user alone, in a folder
; of the player's choosing, a Start-menu entry and an uninstaller that removes
; what it put there and nothing else.
; makensis -DVERSION=0.1 -DSTAGE=yishen-0.1 -DOUTFILE=setup.exe yishen.nsi
; (run where STAGE, the unpacked zip's folder, lies).
Unicode true
; A 64-bit installer for the 64-bit game (and for a wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define NAME "疫病之上有医神"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yishen"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\yishen"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
RequestExecutionLevel user
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${NAME} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_FINISHPAGE_RUN "$INSTDIR\yishen.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}/yishen.exe"
  File "${STAGE}/README.txt"
  File /r "${STAGE}/image"
  File /r "${STAGE}/fonts"
  File /r "${STAGE}/licences"
  File /r "${STAGE}/tools"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\yishen.exe"
  WriteRegStr HKCU "${KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "yishen"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\yishen.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

; Only the installer's own files and folders: a folder the player chose keeps
; anything else in it (and is removed only when that leaves it empty). The
; player's settings, records and replays in %APPDATA% stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\yishen.exe"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\image"
  RMDir /r "$INSTDIR\fonts"
  RMDir /r "$INSTDIR\licences"
  RMDir /r "$INSTDIR\tools"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
