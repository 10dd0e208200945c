#!/usr/bin/env bash
# Builds the Debian package with CPack, installs it with dpkg, checks that both
# programs and their manual pages are in place and work, removes the package
# and checks that nothing of it is left. Runs as root (dpkg) and asks nothing.
#
#   scripts/package_test.sh [BUILD_DIR]      (default: build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build/package}"
package=veskaro

say() { echo "package_test: $*"; }
fail() {
  echo "package_test: FAILED: $*" >&2
  exit 1
}

installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; }

[ "$(id -u)" -eq 0 ] || fail "run as root: dpkg installs and removes the package"
if installed; then
  fail "the package $package is already installed here; remove it first (dpkg -r $package)"
fi

# man-db answers 'man -w'; dpkg-dev lets CPack find the library dependencies.
need=()
command -v man >/dev/null || need+=(man-db)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
if ((${#need[@]})); then
  say "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi

# Only the programs and the manual pages are built, without the tests; GoogleTest
# is hidden from CMake to prove that they build without it. -O2: GCC 12 at -O3
# reports false warnings inside std::string, which stop a build whose warnings
# are errors.
say "building the package in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON --no-warn-unused-cli \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target veskaro veskaro-show veskaro-man veskaro-doc
rm -f "$build"/"$package"_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/"$package"_*.deb)
[ -f "${debs[0]}" ] || fail "CPack made no package"
deb=${debs[0]}
say "made $(basename "$deb")"

# The programs carry the C++ runtime they use: the C library is all they need.
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libc6* && "$depends" != *libstdc++* ]] ||
  fail "the package does not depend on the C library alone: '$depends'"
# The files of the package, without its directories: the programs, their
# manual pages, and the copyright and changelog that every Debian package has.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}')
expected_files=(/usr/bin/veskaro /usr/bin/veskaro-show /usr/share/doc/veskaro/changelog.gz
  /usr/share/doc/veskaro/copyright /usr/share/man/man1/veskaro-show.1.gz
  /usr/share/man/man1/veskaro.1.gz)
[ "$(printf '%s\n' "${files[@]}" | sort)" = "$(printf '%s\n' "${expected_files[@]}")" ] ||
  fail "the package holds ${files[*]}, not ${expected_files[*]}"
gzip -dc < <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/veskaro/changelog.gz) |
  head -n 1 | grep -q "^$package ($(dpkg-deb -f "$deb" Version)) " ||
  fail "the changelog does not begin with the package's version"

# The package carries the project's licence, in Debian's machine-readable form.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/veskaro/copyright |
  grep -qx 'License: Expat' || fail "the copyright file does not give the MIT (Expat) licence"

# lintian checks the package against Debian's rules, where it can be installed.
if command -v lintian >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian >/dev/null 2>&1; then
  say "lintian"
  lintian --fail-on error "$deb" || fail "lintian reports errors in $(basename "$deb")"
else
  say "lintian cannot be installed here; skipped"
fi

work=$(mktemp -d)
cleanup() {
  if installed; then dpkg --purge "$package" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

say "installing"
# The path-include wins over a path-exclude of manual pages in dpkg's settings.
DEBIAN_FRONTEND=noninteractive dpkg -i --path-include='/usr/share/man/man1/veskaro*' "$deb" \
  >/dev/null
installed || fail "dpkg does not list $package as installed"

for program in veskaro veskaro-show; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
  page=$(man -w "$program") || fail "man -w $program finds no manual page"
  [ "$page" = "/usr/share/man/man1/$program.1.gz" ] || fail "man -w $program gives $page"
  man -l "$page" >/dev/null 2>&1 || fail "the manual page of $program does not format"
done
veskaro-show --help | grep -q '^Usage: veskaro-show' || fail "veskaro-show --help"

# Both programs at work, without a terminal, so that nothing can wait for a key.
cp "$root/sample/zo.dbf" "$root/sample/zo.dbt" "$work/"
(cd "$work" && setsid -w veskaro </dev/null >run.out 2>&1) || fail "veskaro on the sample table"
[ ! -s "$work/run.out" ] || fail "veskaro printed on a normal run: $(cat "$work/run.out")"
shown=$(cd "$work" && veskaro-show --records 1 --fields KOMU,AUTO,TRASA)
grep -Eq '^ *1 +Praha - Brno +Novak, Brno$' <<<"$shown" ||
  fail "veskaro-show does not show the exchanged first record: $shown"
mkdir "$work/empty"
status=0
(cd "$work/empty" && setsid -w veskaro </dev/null >/dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] && [ -f "$work/empty/error.log" ] ||
  fail "veskaro without a table: exit status $status, error.log $(ls "$work/empty")"

say "removing"
dpkg --purge "$package" >/dev/null
! installed || fail "$package is still installed after removal"
for file in "${files[@]}"; do
  [ ! -e "$file" ] || fail "$file is left after removal"
done
! command -v veskaro >/dev/null || fail "veskaro is still found after removal"
! man -w veskaro >/dev/null 2>&1 || fail "man -w veskaro still finds a page after removal"

say "passed"
