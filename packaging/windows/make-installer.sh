#!/usr/bin/env bash
# Makes the installer of the program folder with NSIS (tarvo.nsi beside this script). The
# installer holds exactly the folder's files, and its uninstaller deletes exactly those: their
# list is written beside the folder, as files.nsh, for tarvo.nsi to read.
# Usage: make-installer.sh FOLDER VERSION SETUP.EXE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 FOLDER VERSION SETUP.EXE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
folder=$(realpath "$1")
version=$2
setup=$(realpath -m "$3")
list=$(dirname "$folder")/files.nsh

# Each file as its folder (relative, "." for the program folder itself) and name, then each
# folder below the program folder, deepest first; ${TarvoFile} and ${TarvoFolder} are
# tarvo.nsi's.
{
  echo "; The files of $folder, for tarvo.nsi."
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    printf '${TarvoFile} "%s" "%s"\n' "$(dirname "$f")" "$(basename "$f")"
  done
  (cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
    printf '${TarvoFolder} "%s"\n' "$d"
  done
} >"$list"

rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE_DIR="$folder" -DFILES="$list" \
  -DICON="$root/src/resources/tarvo.ico" -DOUTFILE="$setup" "$here/tarvo.nsi"
