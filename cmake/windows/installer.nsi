; The Windows installer, made by scripts/windows.sh with NSIS's makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DREMOVE=remove.nsh -DOUTFILE=setup.exe installer.nsi
; REMOVE names a file of Delete and RMDir lines for what STAGE holds. It installs the zip's folder, a Start-menu entry, "Open with" for the four picture kinds,
; the .Sprite file type and an uninstaller that takes all of it away again.
Unicode true
; A 64-bit installer for a 64-bit program: it writes the 64-bit registry and folders.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "LogicLib.nsh"
!include "x64.nsh"

Name "Tavimo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavimo"
InstallDirRegKey HKLM "Software\Tavimo" "Install_Dir"
RequestExecutionLevel admin
ShowInstDetails nevershow

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavimo"
!define APP_KEY "Software\Classes\Applications\tavimo.exe"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro Open_With EXTENSION
  WriteRegStr HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "Tavimo.Picture" ""
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" "${EXTENSION}" ""
!macroend

!macro No_Open_With EXTENSION
  DeleteRegValue HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "Tavimo.Picture"
  DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}"
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Tavimo needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Tavimo"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Tavimo" "Install_Dir" "$INSTDIR"

  CreateShortcut "$SMPROGRAMS\Tavimo.lnk" "$INSTDIR\tavimo.exe"

  ; "Open with" for the pictures the window reads; it takes no kind away from its program.
  WriteRegStr HKLM "Software\Classes\Tavimo.Picture" "" "Picture"
  WriteRegStr HKLM "Software\Classes\Tavimo.Picture\shell\open\command" "" '"$INSTDIR\tavimo.exe" "%1"'
  WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "Tavimo"
  WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '"$INSTDIR\tavimo.exe" "%1"'
  !insertmacro Open_With ".bmp"
  !insertmacro Open_With ".jpg"
  !insertmacro Open_With ".jpeg"
  !insertmacro Open_With ".gif"
  !insertmacro Open_With ".png"

  ; Sprite files are Tavimo's own.
  WriteRegStr HKLM "Software\Classes\.Sprite" "" "Tavimo.Sprite"
  WriteRegStr HKLM "Software\Classes\.Sprite" "Content Type" "text/x-tavimo-sprite"
  WriteRegStr HKLM "Software\Classes\.Sprite" "PerceivedType" "text"
  WriteRegStr HKLM "Software\Classes\Tavimo.Sprite" "" "Tavimo sprite file"
  WriteRegStr HKLM "Software\Classes\Tavimo.Sprite\DefaultIcon" "" '"$INSTDIR\tavimo.exe",0'
  WriteRegStr HKLM "Software\Classes\Tavimo.Sprite\shell\open\command" "" '"$INSTDIR\tavimo.exe" "%1"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavimo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tavimo developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\tavimo.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; Explorer reads the file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Tavimo.lnk"
  !insertmacro No_Open_With ".bmp"
  !insertmacro No_Open_With ".jpg"
  !insertmacro No_Open_With ".jpeg"
  !insertmacro No_Open_With ".gif"
  !insertmacro No_Open_With ".png"
  DeleteRegKey HKLM "Software\Classes\Tavimo.Picture"
  DeleteRegKey HKLM "${APP_KEY}"
  ReadRegStr $0 HKLM "Software\Classes\.Sprite" ""
  ${If} $0 == "Tavimo.Sprite"
    DeleteRegKey HKLM "Software\Classes\.Sprite"
  ${EndIf}
  DeleteRegKey HKLM "Software\Classes\Tavimo.Sprite"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Tavimo"
  ; Only what was installed, then the folder if that leaves it empty: a folder chosen for the
  ; installation may hold other files.
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
