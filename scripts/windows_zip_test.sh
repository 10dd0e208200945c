#!/usr/bin/env bash
# Builds a Windows ZIP with CPack and checks what is inside: veskaro.exe and
# veskaro-show.exe for the right machine, linked statically (they import
# system DLLs only), the README for Windows users and the licence as text
# files with CR LF line ends, the sample table in its folder, nothing else.
# Where Wine can start programs of that machine, the unpacked tool runs on
# the unpacked sample table as the README tells a user to try it.
#
#   scripts/windows_zip_test.sh [i686|x86_64] [BUILD_DIR]
#       (default: i686, in build/windows-zip-i686; each machine has its own ZIP,
#       veskaro-<version>-win32.zip and veskaro-<version>-win64.zip). A
#       BUILD_DIR already configured is packed as it is: given the build whose
#       tests ran (build/windows, build/windows64), the ZIP holds the very
#       programs that were tested.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch="${1:-i686}"
build="${2:-$root/build/windows-zip-$arch}"
mkdir -p "$build"
build=$(cd "$build" && pwd)  # Wine's prefix below must be an absolute path

say() { echo "windows_zip_test: $*"; }
fail() {
  echo "windows_zip_test: FAILED: $*" >&2
  exit 1
}

case "$arch" in
  i686) machine="Intel 80386" format=PE32 wine=/usr/lib/wine/wine system=win32 ;;
  x86_64) machine="x86-64" format="PE32+" wine=/usr/lib/wine/wine64 system=win64 ;;
  *) fail "unknown machine $arch (i686 or x86_64)" ;;
esac

if [ -f "$build/CPackConfig.cmake" ]; then
  say "packing the programs of $build"
else
  # Only the programs, without the tests, so that GoogleTest plays no part.
  say "building the ZIP in $build"
  cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/toolchains/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
fi
cmake --build "$build" --target veskaro veskaro-show
rm -f "$build"/veskaro-*.zip
(cd "$build" && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^project(veskaro VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip="$build/veskaro-$version-$system.zip"
[ -f "$zip" ] || fail "CPack made no $(basename "$zip"): $(ls "$build"/*.zip 2>/dev/null)"
say "made $(basename "$zip")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/unpacked"
listing=$(cd "$work/unpacked" && find . -mindepth 1 | sort)
expected=$'./LICENSE.txt\n./README.txt\n./sample\n./sample/zo.dbf\n./sample/zo.dbt\n./veskaro-show.exe\n./veskaro.exe'
[ "$listing" = "$expected" ] || fail "the ZIP holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"

# The text files: the sources' text with every line ended by CR LF, and no
# other CR or LF anywhere.
crlf() { sed 's/$/\r/' "$1"; }
same_text() {
  local file="$work/unpacked/$1" source=$2
  [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "$1 has lines without CR LF"
  [ "$(tr -cd '\r' <"$file" | wc -c)" -eq "$(wc -l <"$file")" ] || fail "$1 has a CR inside a line"
  cmp -s "$file" <(crlf "$source") || fail "$1 is not $(basename "$source") in CR LF"
}
sed "s/@PROJECT_VERSION@/$version/" "$root/cmake/windows/README.txt" >"$work/README.txt"
same_text README.txt "$work/README.txt"
same_text LICENSE.txt "$root/LICENSE"
head -1 "$work/unpacked/README.txt" | grep -qx "veskaro $version for Windows"$'\r' ||
  fail "README.txt does not begin with the version: $(head -1 "$work/unpacked/README.txt")"
for file in zo.dbf zo.dbt; do
  cmp -s "$work/unpacked/sample/$file" "$root/sample/$file" || fail "sample/$file is not the sample"
done

for program in veskaro veskaro-show; do
  exe="$work/unpacked/$program.exe"
  kind=$(file -b "$exe")
  [[ "$kind" == "$format executable (console) $machine"* ]] || fail "$program.exe is $kind"
  # Self-contained: no C++ runtime, libgcc or threads DLL beside it is needed.
  dlls=$("$arch-w64-mingw32-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll | user32.dll | msvcrt.dll | advapi32.dll) ;;
      *) fail "$program.exe needs $dll, which Windows does not have" ;;
    esac
  done
done

if "$wine" --version >/dev/null 2>&1; then
  say "running the unpacked programs under Wine"
  export WINEPREFIX="$build/wine" WINEDEBUG=-all
  run() { (cd "$1" && shift && setsid -w "$wine" "$@" </dev/null); }
  sample="$work/unpacked/sample"
  # The first start of Wine creates its prefix and says so on standard error.
  printed=$(run "$sample" ..\\veskaro.exe --version 2>/dev/null) || fail "veskaro.exe --version"
  [ "$printed" = "veskaro $version"$'\r' ] || fail "veskaro.exe --version printed: $printed"
  fields=(--records 1 --fields KOMU,AUTO,TRASA)
  before=$(run "$sample" ..\\veskaro-show.exe "${fields[@]}")
  # As the README has a user try it: in the sample folder, the tool one up.
  out=$(run "$sample" ..\\veskaro.exe 2>&1) || fail "veskaro.exe on the sample table: $out"
  [ -z "$out" ] || fail "veskaro.exe printed on a normal run: $out"
  cmp -s "$sample/zo.dbf" "$root/sample/zo.dbf" && fail "veskaro.exe left the sample as it was"
  shown=$(run "$sample" ..\\veskaro-show.exe "${fields[@]}")
  grep -Eq '^ *1 +Novak, Brno +SPZ 1B2 3456 +Praha - Brno'$'\r''?$' <<<"$before" ||
    fail "veskaro-show.exe does not show the sample's first record: $before"
  grep -Eq '^ *1 +Praha - Brno +Novak, Brno'$'\r''?$' <<<"$shown" ||
    fail "veskaro-show.exe does not show the exchanged first record: $shown"
  mkdir "$work/empty"
  status=0
  run "$work/empty" "$work/unpacked/veskaro.exe" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 1 ] && [ -f "$work/empty/error.log" ] ||
    fail "veskaro.exe without a table: exit status $status, files: $(ls "$work/empty")"
else
  say "$wine cannot start programs on this kernel: the unpacked programs are not run"
fi
say "passed"
