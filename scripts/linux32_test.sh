#!/usr/bin/env bash
# The 32-bit Linux build (preset linux32): built, its tests run, and the same
# tables give the same results from it as from the 64-bit build in
# build/default. Where the kernel cannot run 32-bit programs,
# scripts/with_i386.sh runs them through qemu-i386 and says so.
#
# Usage: scripts/linux32_test.sh [--as-if-refused]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
  cmake --preset linux32
  cmake --build --preset linux32
  [ -f build/default/build.ninja ] || cmake --preset default
  cmake --build --preset default --target veskaro write_compare_cases
  probe=$PWD/build/linux32/i386-probe
  echo 'int main(void) { return 0; }' | gcc -m32 -static -x c -o "$probe" -
  started=$SECONDS
  status=0
  scripts/with_i386.sh "$@" "$probe" -- "$0" --inside || status=$?
  echo "linux32: $((SECONDS - started)) s"
  exit "$status"
fi

# Under qemu four runs cannot hold, and are the 64-bit build's tests alone:
# the tool's address space holds the emulator too, which does not start
# under the 32 MiB limit of the runs that run out of memory on purpose; and
# in the user namespace of a private binfmt_misc instance only root is
# mapped, so no link can be given to another user.
excluded=()
if [ "${VK_I386_WAY:-}" = qemu ]; then
  echo "linux32: under qemu, the runs with a 32 MiB address space and the link of another user are left out"
  excluded=(-E '^(MemoryLimit\.(ATextLargerThanTheMemoryLeftEndsTheRunWithTheFatalReport|TheFatalReportSaysWhichRecordsAreExchanged)|TerminalEndTest\.TheFatalReportIsNotCoveredByThePrompt|ErrorLogFileRunTest\.ALinkOrASpecialFileUnderTheNameIsNotUsed)$')
fi
ctest --preset linux32 "${excluded[@]}"
scripts/windows_compare.py --linux32-build build/linux32
