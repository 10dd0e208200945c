#!/bin/sh
# Shows what veskaro does, on a copy of the bundled sample table: the table
# before, the run, the table after. The sample itself is never touched; the
# copy stays in a new temporary directory, which the demo names at the end.
#
#   scripts/demo.sh [BUILD_DIR]     (default: build/release, as the release preset builds)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build/release}"
[ -d "$build" ] && build=$(cd "$build" && pwd)
tool="$build/app/veskaro"
show="$build/show/veskaro-show"
for program in "$tool" "$show"; do
  if [ ! -x "$program" ]; then
    echo "demo: $program is missing; build first:" >&2
    echo "  cmake --preset release && cmake --build --preset release" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/veskaro-demo.XXXXXX")
cp "$root/sample/zo.dbf" "$root/sample/zo.dbt" "$work/"
cd "$work"

echo "== The sample table before the run (a copy in $work) =="
echo
"$show"
echo
echo "== Running veskaro in that directory =="
status=0
"$tool" || status=$?
echo "veskaro ended with exit code $status"
echo
echo "== The same table after the run: KOMU and TRASA have changed places, AUTO is blank =="
echo
"$show"
echo
echo "The copy stays in $work (remove it with: rm -r $work)"
exit "$status"
