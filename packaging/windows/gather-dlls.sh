#!/usr/bin/env bash
# Copies into the program folder, beside tarvo.exe, every DLL that its programs and plugins
# import, and the DLLs that those import in turn, leaving out the DLLs of Windows. Each is
# taken from the first of the folders DLL_DIR that has it; a DLL found in none is left for
# check-imports.sh to report.
# Usage: gather-dlls.sh FOLDER DLL_DIR...
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 FOLDER DLL_DIR..." >&2; exit 2; }
source "$(dirname "$0")/dlls.sh"
folder=$1
shift
dll_dirs=("$@")

# find_dll NAME: the path of NAME in the first DLL_DIR that has it (any case), or nothing.
find_dll() {
  local dir found
  for dir in "${dll_dirs[@]}"; do
    found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit)
    if [ -n "$found" ]; then echo "$found" && return; fi
  done
}

# Breadth first from the binaries in the folder: each DLL copied is read in its turn.
mapfile -t queue < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
while [ ${#queue[@]} -gt 0 ]; do
  binary=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    if is_windows_dll "$dll" || shipped "$folder" "$dll"; then continue; fi
    source_dll=$(find_dll "$dll")
    [ -n "$source_dll" ] || continue
    cp "$source_dll" "$folder/"
    queue+=("$folder/$(basename "$source_dll")")
  done < <(imports "$binary")
done
