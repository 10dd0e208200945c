#!/usr/bin/env bash
# The shipped 32-bit Windows build (preset windows, already built) under
# wine32: its tests through CTest, the comparison with the Linux build (in
# build/default), its console in tmux, and the 32-bit ZIP with its programs
# run on the sample. A tiny 32-bit .exe first shows
# whether wine32 starts here as it is; otherwise scripts/with_i386.sh takes
# the way around a kernel that cannot run 32-bit programs, and says which.
#
# Usage: scripts/windows_i686_test.sh [--as-if-refused]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$PWD/build/windows/wine

if [ "${1:-}" != --inside ]; then
  probe=$PWD/build/windows/i386-probe.exe
  echo 'int main(void) { return 0; }' | i686-w64-mingw32-gcc-posix -x c -o "$probe" -
  mkdir -p "$prefix"
  started=$SECONDS
  status=0
  scripts/with_i386.sh "$@" env WINEPREFIX="$prefix" WINEDEBUG=-all /usr/lib/wine/wine "$probe" \
    -- "$0" --inside || status=$?
  echo "windows i686: $((SECONDS - started)) s"
  exit "$status"
fi

# One Wine server for the prefix while the programs run (see windows_test.sh).
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
WINEPREFIX=$prefix wineserver -p
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT
WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --preset windows
scripts/windows_compare.py --windows-build build/windows --wine /usr/lib/wine/wine
scripts/windows_console_test.py build/windows --wine /usr/lib/wine/wine
scripts/windows_zip_test.sh i686 build/windows
