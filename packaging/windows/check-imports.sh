#!/usr/bin/env bash
# The check of the program folder: every DLL that one of its programs or DLLs imports is
# shipped beside tarvo.exe or part of Windows (windows-dlls.txt). Names each import that
# is neither and fails.
# Usage: check-imports.sh FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
source "$(dirname "$0")/dlls.sh"
folder=$1

missing=0
while read -r binary; do
  while read -r dll; do
    if ! is_windows_dll "$dll" && ! shipped "$folder" "$dll"; then
      echo "windows-package: ${binary#"$folder/"} imports $dll, which is neither shipped nor part of Windows" >&2
      missing=1
    fi
  done < <(imports "$binary")
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
[ $missing -eq 0 ]
