# The Wine environment shared by everything that runs the Windows build under Wine: the
# suite (scripts/windows-test, the build folder's wine-run, tests/windows/drives.sh) and the
# package's smoke test (packaging/windows/smoke-test.sh), which adds its own. Sourced, not run.
#   WINEDEBUG         no debug channels: Wine's fixme and err lines would fill the tests' logs
#   WINEDLLOVERRIDES  no Mono (mscoree) or Gecko (mshtml): a new prefix would offer to
#                     download them, and nothing of ours uses .NET or HTML
# A value the caller set is kept, e.g. WINEDEBUG=+loaddll to see which DLLs a program loads.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# wine_boot: makes the Wine prefix $WINEPREFIX and waits until Wine has finished with it.
wine_boot() {
  wineboot -i >/dev/null 2>&1
  wineserver -w
}
