# What gather-dlls.sh and check-imports.sh share: the DLLs a Windows binary imports, and
# whether a DLL is part of Windows (windows-dlls.txt) or shipped in the program folder.
# Sourced, not run. Needs MinGW-w64's objdump (binutils-mingw-w64-x86-64).

mapfile -t windows_dlls < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' \
  "$(dirname "${BASH_SOURCE[0]}")/windows-dlls.txt")

# imports BINARY: the names of the DLLs that an .exe or .dll imports, one a line.
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'; }

# is_windows_dll NAME: true when NAME comes with Windows.
is_windows_dll() {
  local name=${1,,} pattern
  for pattern in "${windows_dlls[@]}"; do
    # shellcheck disable=SC2053 # unquoted, to match as a pattern (api-ms-win-*.dll)
    [[ $name == $pattern ]] && return 0
  done
  return 1
}

# shipped FOLDER NAME: true when the program folder FOLDER holds the DLL NAME beside the
# exe (Windows finds an imported DLL there), whatever the case of its name.
shipped() { [ -n "$(find "$1" -maxdepth 1 -iname "$2" -print -quit)" ]; }
