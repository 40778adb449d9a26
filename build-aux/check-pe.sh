#!/usr/bin/env bash
# Checks that a program is a 32-bit Windows GUI PE that imports only
# Windows system DLLs (no MinGW runtime, no third-party DLL), and that it
# ships without debug information (its symbols live in a file beside it).
set -uo pipefail
exe=$1
kind=$(file -b "$exe")
case "$kind" in
  "PE32 executable (GUI) Intel 80386"*) ;;
  *) echo "check-pe: $exe is '$kind', not a 32-bit GUI PE" >&2; exit 1 ;;
esac
system='^(kernel32|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comctl32|comdlg32|uuid|ws2_32|wsock32|iphlpapi|crypt32|wintrust|bcrypt|secur32|winmm|version|wininet|urlmon|msvcrt|imm32|uxtheme|dwmapi|psapi|userenv|normaliz|winspool\.drv|ntdll|rpcrt4|setupapi|dbghelp|api-ms-win-[a-z0-9-]+)\.dll$'
# Libraries whose start-up code waits for the desktop are loaded when they
# are needed, not with the program (the launcher's first steps run meanwhile).
late='^(comctl32)\.dll$'
bad=0
for dll in $(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
  lower=$(echo "$dll" | tr 'A-Z' 'a-z')
  if ! [[ "$lower" =~ $system ]]; then echo "check-pe: $exe imports $dll" >&2; bad=1; fi
  if [[ "$lower" =~ $late ]]; then
    echo "check-pe: $exe imports $dll with the program; it loads when needed" >&2
    bad=1
  fi
done
debug=$(i686-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug_/ {print $2}' | tr '\n' ' ')
if [ -n "$debug" ]; then echo "check-pe: $exe carries debug sections: $debug" >&2; bad=1; fi
[ -f "$exe.debug" ] || { echo "check-pe: $exe has no symbol file $exe.debug beside it" >&2; bad=1; }
[ $bad -eq 0 ] && echo "check-pe: $exe is a 32-bit GUI PE importing only system DLLs, without debug sections"
exit $bad
