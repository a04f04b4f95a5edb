; The installer of 青垄宝典 for Windows (NSIS 3, MUI2, Simplified Chinese).
;
; It installs for the current user without administrator rights, into the user's Programs
; folder (%LOCALAPPDATA%\Programs\青垄宝典), with Start-menu and desktop shortcuts and an
; entry in Apps & features; /S installs silently, /D=DIR (last on the command line) chooses
; another folder. The uninstaller removes exactly the files this installer wrote, the
; shortcuts and the registry entry. The program's data (backdata.txt in a folder
; ZORV_fold\TARVO_data on a drive, in WPS Cloud Files or under %LOCALAPPDATA%) are never
; touched: no folder is removed with its content, and a folder of that name is refused as
; the place to install.
;
; make-installer.sh passes, with -D:
;   VERSION     the program's version (CMake's project version), e.g. 1.0
;   SOURCE_DIR  the program folder whose files are installed (the portable zip's folder)
;   FILES       the list of its files, one a line: ${TarvoFile} "DIR" "NAME", DIR relative
;               to SOURCE_DIR ("." for SOURCE_DIR itself, "/" between folders); then its
;               folders, deepest first: ${TarvoFolder} "DIR"
;   ICON        the program's icon (src/resources/tarvo.ico)
;   OUTFILE     the installer to write

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include StrFunc.nsh
${StrStr}

!define APP_NAME "青垄宝典"
!define APP_EXE "tarvo.exe"
!define PUBLISHER "青垄宝典开发组"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TARVO"
; The version block wants four numbers: VERSION's, then zeros.
!searchparse /noerrors "${VERSION}.0.0.0." "" VERSION_1 "." VERSION_2 "." VERSION_3 "." VERSION_4 "."
!define VERSION_QUAD "${VERSION_1}.${VERSION_2}.${VERSION_3}.${VERSION_4}"

Name "${APP_NAME}"
Caption "${APP_NAME} ${VERSION} 安装"
UninstallCaption "${APP_NAME} ${VERSION} 卸载"
BrandingText "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckInstDir
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "运行 ${APP_NAME}"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "将从下面的文件夹卸载 ${APP_NAME}。保存的地块参数（ZORV_fold\TARVO_data 文件夹中的 backdata.txt）不会删除。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${APP_NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "© 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

; The folder to install into must not be, or lie inside, one of the program's data folders
; or the WPS cloud folder.
Function CheckInstDir
  ${StrStr} $0 "$INSTDIR\" "\ZORV_fold\"
  ${StrStr} $1 "$INSTDIR\" "\TARVO_data\"
  ${StrStr} $2 "$INSTDIR\" "\WPS Cloud Files\"
  ${If} "$0$1$2" != ""
    MessageBox MB_ICONEXCLAMATION|MB_OK "不能安装到数据文件夹中，请选择其他文件夹：$\r$\n$INSTDIR" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

; A folder of the list ("/" between folders) under $INSTDIR, as TARVO_DIR.
!macro TarvoDir DIR
  !if "${DIR}" == "."
    !define TARVO_DIR "$INSTDIR"
  !else
    !searchreplace TARVO_DIR "$INSTDIR\${DIR}" "/" "\"
  !endif
!macroend

; The installer writes each file of the list into its folder, which SetOutPath makes.
!macro InstallFile DIR NAME
  !insertmacro TarvoDir "${DIR}"
  SetOutPath "${TARVO_DIR}"
  File "${SOURCE_DIR}/${DIR}/${NAME}"
  !undef TARVO_DIR
!macroend
!macro InstallFolder DIR
!macroend

; The uninstaller deletes each file of the list, then each folder when empty.
!macro UninstallFile DIR NAME
  !insertmacro TarvoDir "${DIR}"
  Delete "${TARVO_DIR}\${NAME}"
  !undef TARVO_DIR
!macroend
!macro UninstallFolder DIR
  !insertmacro TarvoDir "${DIR}"
  RMDir "${TARVO_DIR}"
  !undef TARVO_DIR
!macroend

Section
  ; The directory page is not shown with /S: check a folder given by /D here as well.
  Call CheckInstDir
  SetOutPath "$INSTDIR"
  ; The list of files, read here to install them and in the uninstaller to delete them.
  !define TarvoFile "!insertmacro InstallFile"
  !define TarvoFolder "!insertmacro InstallFolder"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0
  CreateShortCut "$DESKTOP\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$DESKTOP\${APP_NAME}.lnk"
  !define /redef TarvoFile "!insertmacro UninstallFile"
  !define /redef TarvoFolder "!insertmacro UninstallFolder"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when empty: whatever else the user put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
