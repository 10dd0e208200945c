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

ctest --preset linux32
scripts/windows_compare.py --linux32-build build/linux32
