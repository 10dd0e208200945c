#!/usr/bin/env bash
# The Windows console of veskaro.exe under Wine, in a real terminal: a private
# tmux server at 80 x 25 runs the .exe in an empty directory after two lines
# of earlier output. The alert box of the missing table must stand where the
# Linux build draws it with the earlier lines still on the screen, a key must
# answer it, and the handler's lines must follow below the earlier ones, with
# the exit code and error.log, as the Linux build's screen tests expect.
#
# The earlier lines are written by Wine's cmd in the same Wine console: a
# console that Wine opens on a terminal starts empty with the cursor at 0,0
# whatever the terminal showed, so output written to the terminal before Wine
# started is not in the console buffer that the tool reads (and is partly
# overwritten by the lines after the box). A Windows console holds it.
#
# Usage: scripts/windows_console_test.sh BUILD_DIR (a windows64 build with its
# Wine prefix in BUILD_DIR/wine).
set -euo pipefail
build=$(cd "$1" && pwd)
exe=$build/app/veskaro.exe
export WINEPREFIX=$build/wine WINEDEBUG=-all

work=$(mktemp -d)
socket=vk-wine-console-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "windows console: $1" >&2
  echo "--- screen:" >&2
  screen >&2 || true
  exit 1
}
screen() { tmux -L "$socket" capture-pane -p -t vk; }
# Waits (at most 90 s: the first Wine start in a prefix is slow) until the
# screen shows the text.
wait_for() {
  for _ in $(seq 1 180); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.5
  done
  fail "never showed: $1"
}
row() { screen | sed -n "$(($1 + 1))p"; }
expect_row() { [ "$(row "$1")" = "$2" ] || fail "row $1 is '$(row "$1")', not '$2'"; }

mkdir "$work/dir"
printf 'earlier output, line one\r\nearlier output, line two\r\n' >"$work/earlier.txt"
windows_exe="Z:${exe//\//\\}"
tmux -L "$socket" -f /dev/null new-session -d -s vk -x 80 -y 25 \
  "cd '$work/dir' && /usr/lib/wine/wine64 cmd /c 'type ..\\earlier.txt & $windows_exe';
   echo \"EXIT=\$?\"; sleep 600"

wait_for "Open error: zo.dbf"
side=$(printf '─%.0s' $(seq 1 39))
margin=$(printf '%19s' '')
expect_row 9 "$margin┌$side┐"
expect_row 10 "$margin│ Error DBFNTX/1001  Open error: zo.dbf │"
expect_row 11 "$margin│             (DOS Error 2)             │"
expect_row 12 "$margin│                                       │"
expect_row 13 "$margin│       Quit    Retry    Default        │"
expect_row 14 "$margin└$side┘"
# The console's start contents stay behind the box.
expect_row 0 "earlier output, line one"
expect_row 1 "earlier output, line two"

tmux -L "$socket" send-keys -t vk q
wait_for "EXIT="
screen | grep -qx "EXIT=1" || fail "the exit code is not 1"
screen | grep -q "┌" && fail "the box is still there"
expect_row 0 "earlier output, line one"
expect_row 1 "earlier output, line two"
expect_row 2 ""
expect_row 3 "Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)"
expect_row 4 ""
expect_row 5 "Error at ...: DBUSEAREA(0) in Module:"
expect_row 6 "Called from : MAIN(12) in Module: VESKARO"
grep -q "Video Screen Dump" "$work/dir/error.log" || fail "error.log has no screen copy"
[ ! -e "$work/dir/zo.dbf" ] || fail "a table was created"
echo "windows console: the alert box, its answer and the lines after it are right"
