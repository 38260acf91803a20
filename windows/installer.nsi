; VelkorSetup.exe: installs the Windows client from the runtime folder the build laid out.
;   makensis -DVERSION=7.0 -DDIST=<build>/dist -DOUTFILE=<build>/VelkorSetup.exe installer.nsi
; "/silent" (what the program's self-update passes) and NSIS's own "/S" install without a
; question or a window. A running copy of the program is waited for, then closed, so that its
; files can be replaced.

; A 64-bit installer for the 64-bit program: it needs no 32-bit subsystem on the computer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef DIST
  !error "DIST (the folder with dorvena-b2b.exe and its runtime) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "VelkorSetup.exe"
!endif

!define PRODUCT "Dorvena B2B"
!define PROGRAM "dorvena-b2b.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DorvenaB2B"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\velkor"
ShowInstDetails nevershow
ShowUninstDetails nevershow

; The installer's own version information, as Windows shows it.
VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Kurulum"
VIAddVersionKey /LANG=0 "CompanyName" "Dorvena"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Dorvena"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Turkish.nlf"

Function .onInit
  ; NSIS knows "/S" itself; the program's self-update says "/silent".
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/silent" $R1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ; An earlier installation keeps its folder.
  ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R2 != ""
    StrCpy $INSTDIR $R2
  ${EndIf}
FunctionEnd

; Waits until $INSTDIR\dorvena-b2b.exe can be replaced: a copy that is ending by itself (the
; self-update ends the program right after starting this installer) gets 15 seconds, then
; every copy of the program is asked to close, then ended.
!macro WaitForProgram un
Function ${un}WaitForProgram
  StrCpy $R5 0
  ${DoWhile} ${FileExists} "$INSTDIR\${PROGRAM}"
    ClearErrors
    FileOpen $R6 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $R6
      ${Break}
    ${EndIf}
    IntOp $R5 $R5 + 1
    ${If} $R5 == 30
      nsExec::Exec 'taskkill /IM ${PROGRAM}'
      Pop $R7
    ${ElseIf} $R5 == 40
      nsExec::Exec 'taskkill /F /IM ${PROGRAM}'
      Pop $R7
    ${ElseIf} $R5 > 60
      ; Silent: nobody to ask. Otherwise the user may close it and retry.
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} kapatılamadı. Programı kapatıp Tekrar'a basın." /SD IDCANCEL IDRETRY +2
      Abort
      StrCpy $R5 0
    ${EndIf}
    Sleep 500
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitForProgram ""
!insertmacro WaitForProgram "un."

Section "Install"
  SetShellVarContext all
  Call WaitForProgram
  SetOutPath "$INSTDIR"
  ; An older version's plugins and translations must not outlive it.
  RMDir /r "$INSTDIR\plugins"
  RMDir /r "$INSTDIR\translations"
  SetOverwrite on
  File /r "${DIST}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Dorvena"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ${WordFind} "${VERSION}" "." "+1" $R0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" $R0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  IntFmt $R0 "0x%08X" $R0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.WaitForProgram
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  RMDir /r "$INSTDIR\plugins"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
