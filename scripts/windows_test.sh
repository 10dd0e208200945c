#!/usr/bin/env bash
# The Windows build and its tests under Wine: installs MinGW-w64 and Wine when
# they are missing, builds the shipped 32-bit programs (preset windows) and
# the 64-bit build with its tests (preset windows64), and runs those under
# Wine: the unit and end-to-end tests through CTest, then the console in
# tmux. The 32-bit build is the one users download, and it is tested the same
# way (scripts/windows_i686_test.sh): natively where the kernel starts 32-bit
# programs, else through qemu-i386 (some kernels are built or booted without
# ia32 emulation, and then Wine's 32-bit loader cannot start); it says which.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v i686-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" dpkg --add-architecture i386
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine32:i386 wine64
fi

# The 32-bit build with its tests: the tests are listed when CTest runs them
# (the presets' discovery mode), so they compile everywhere.
cmake --preset windows
cmake --build --preset windows

cmake --preset windows64
cmake --build --preset windows64

# One Wine server for the 64-bit build's prefix while its programs run. Wine
# starts a server with the first program and ends it a moment after the last
# one; a program started in that moment can lose its connection to it
# ("recvmsg: Connection reset by peer") and fail a test that did nothing wrong.
# The prefix and Wine's own services then start with a first program whose
# output goes nowhere: the services live as long as the server, and would
# otherwise keep open the output pipe of the test that started them.
prefix64=$PWD/build/windows64/wine
mkdir -p "$prefix64"
WINEPREFIX=$prefix64 wineserver -k 2>/dev/null || true
WINEPREFIX=$prefix64 wineserver -p
trap 'WINEPREFIX=$prefix64 wineserver -k 2>/dev/null || true' EXIT
WINEPREFIX=$prefix64 WINEDEBUG=-all /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
ctest --preset windows64
scripts/windows_console_test.py build/windows64

# The same tables give the same results from the Linux build and the 64-bit
# .exe under Wine (the fuzz corpus too), and the 64-bit ZIP holds the
# programs just tested, the README and the sample. The Linux programs come
# from build/default.
[ -f build/default/build.ninja ] || cmake --preset default
cmake --build --preset default --target veskaro write_compare_cases
scripts/windows_compare.py
scripts/windows_zip_test.sh x86_64 build/windows64
WINEPREFIX=$prefix64 wineserver -k 2>/dev/null || true

# The 32-bit build the same way, with its ZIP.
scripts/windows_i686_test.sh
