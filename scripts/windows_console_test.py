#!/usr/bin/python3
"""The Windows console of veskaro.exe under Wine, in a real terminal.

Each scenario runs the .exe through Wine's cmd in a pane of a private tmux
server at 80 x 25, in a directory of its own, after two lines of earlier
output; the test reads the screen, types keys and checks the exit code, the
files the run leaves and the screen afterwards, as the Linux build's terminal
tests do: the missing table answered Quit, Retry (once the table is in
place) and Default, a table another run holds, a data width and a data type
error answered Default, //NOALERT, the break key Alt+C on a long table, a
clean run, and the box and its keys on the console whatever the standard
streams are redirected to (in cmd); a run with no console at all writes
Quit's lines on its standard error and waits for nothing.

The terminal is UTF-8 whatever the caller's locale: Wine turns the console's
code page 437 into the characters of its own locale, and tmux is told so
with -u; without it the frame shows as '?'.

Where Wine's console differs from a Windows console, and what the test allows:
  - A console that Wine opens on a terminal starts empty with the cursor at
    0,0, whatever the terminal showed before: the earlier lines are written
    by Wine's cmd in the same console (a Windows console holds them anyway).
  - Ctrl+Break has no key on a terminal, and Wine's console does not turn a
    terminal's mouse reports into mouse records: the break is tested with
    Alt+C, the other break key the Windows build honours, and the mouse not
    at all (the Linux build tests both).
  - Wine's console reads its terminal only while the program waits on the
    console's input; the tool's poll for the break key waits for no time so
    that Alt+C typed during a run reaches it there too.
  - Wine builds its console on the terminal streams it was started with: a
    Linux shell's redirection of both of Wine's output streams leaves that
    console nothing to draw on (the box and Quit's lines are then lost, and
    with its input from a file no key can answer the box). The redirections
    are made in cmd, where they are the Windows process's own, as a user
    makes them on Windows.
Nothing of this was run on a real Windows console.

  scripts/windows_console_test.py BUILD_DIR [--wine WINE] [--only SCENARIO]
      BUILD_DIR: a Windows build (app/veskaro.exe) with its Wine prefix in
      BUILD_DIR/wine; WINE: the Wine loader for the build's machine
      (default /usr/lib/wine/wine64).
"""
import argparse
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Generous: the first Wine start in a prefix is slow, and the machine may be busy.
PATIENCE = 120
ROWS, COLS = 25, 80
EARLIER = ["earlier output, line one", "earlier output, line two"]
OPEN_ERROR = "Error DBFNTX/1001  Open error: zo.dbf"
GOTOP_ERROR = "Error DBCMD/2001  Workarea not in use: DBGOTOP"
QUIT_LINES_OPEN = [OPEN_ERROR + " (DOS Error 2)", "", "Error at ...: DBUSEAREA(0) in Module:",
                   "Called from : MAIN(12) in Module: VESKARO"]
QUIT_LINES_GOTOP = [GOTOP_ERROR, "", "Error at ...: DBGOTOP(0) in Module:",
                    "Called from : MAIN(13) in Module: VESKARO"]
OPTIONS_ROW = "│       Quit    Retry    Default        │"


class Failure(Exception):
    pass


def dbf(fields, records):
    """A dBase III table: fields as (name, type, length, decimals), records
    as lists of field texts already laid out to their lengths."""
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = struct.pack("<BBBBIHH20x", 0x03, 126, 1, 1, len(records), header_length, record_length)
    for name, kind, length, decimals in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, decimals)
    out += b"\r"
    data = []
    for record in records:
        text = "".join(record).encode("cp437")
        assert len(text) == record_length - 1
        data.append(b" " + text)
    return out + b"".join(data) + b"\x1a"


CHARS = [("KOMU", "C", 5, 0), ("AUTO", "C", 5, 0), ("TRASA", "C", 5, 0)]
NUMBERS = [("KOMU", "N", 8, 1), ("TRASA", "N", 4, 1), ("AUTO", "N", 8, 1)]


class Pane:
    """A private tmux server with one pane that runs the command in `directory`."""

    def __init__(self, env, control, directory, command):
        self.env = env
        self.socket = str(control / f"tmux-{len(list(control.iterdir()))}.sock")
        self.tmux("new-session", "-d", "-x", str(COLS), "-y", str(ROWS), "-c", str(directory),
                  command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-u", "-S", self.socket, "-f", "/dev/null", *args],
                              env=self.env, capture_output=True, text=True).stdout

    def close(self):
        self.tmux("kill-server")

    def screen(self):
        rows = self.tmux("capture-pane", "-p").split("\n")[:ROWS]
        return rows + [""] * (ROWS - len(rows))

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def wait_for(self, *texts):
        """The screen once it shows every text."""
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            screen = self.screen()
            if all(any(text in row for row in screen) for text in texts):
                return screen
            time.sleep(0.5)
        raise Failure(f"never showed: {texts}")

    def exit_code(self):
        """The exit code the pane's shell prints on a line of its own."""
        screen = self.wait_for("EXIT=")
        codes = [row[5:] for row in screen if re.fullmatch(r"EXIT=\d+", row)]
        if len(codes) != 1:
            raise Failure("the exit code is not on a line of its own:\n" + "\n".join(screen))
        return int(codes[0])


class Console:
    def __init__(self, build, wine, work):
        self.exe = "Z:" + str(build / "app" / "veskaro.exe").replace("/", "\\")
        self.wine = wine
        self.work = work
        self.control = work / "control"
        self.control.mkdir()
        (work / "earlier.txt").write_bytes("".join(l + "\r\n" for l in EARLIER).encode())
        env = dict(os.environ, LC_ALL="C.UTF-8", WINEPREFIX=str(build / "wine"), WINEDEBUG="-all")
        for name in ("LANG", "LANGUAGE", "TMUX"):
            env.pop(name, None)
        self.env = env
        self.panes = []

    def directory(self, name):
        path = self.work / name
        path.mkdir()
        return path

    def start(self, directory, args="", redirection=""):
        """The .exe run by Wine's cmd after the earlier lines; the pane's
        shell then prints the exit code."""
        line = f"type ..\\earlier.txt & {self.exe} {args} {redirection}"
        command = (f"{shlex.quote(self.wine)} cmd /c {shlex.quote(line)}; "
                   f"echo EXIT=$?; exec sleep 600")
        pane = Pane(self.env, self.control, directory, command)
        self.panes.append(pane)
        return pane

    def close(self):
        for pane in self.panes:
            pane.close()


def expect(condition, message, pane=None):
    if not condition:
        if pane is not None:
            message += "\n--- screen:\n" + "\n".join(pane.screen())
        raise Failure(message)


def expect_earlier_lines(pane, screen):
    expect(screen[:2] == EARLIER, "the earlier lines are not on rows 0 and 1", pane)


def expect_quit_lines(pane, screen, lines):
    """The handler's lines right after the earlier ones, and no box left."""
    expect(screen[2:3 + len(lines)] == [""] + lines, f"Quit's lines are not {lines}", pane)
    expect(not any("┌" in row for row in screen), "the box is still there", pane)


def expect_open_box(pane, screen):
    """The box of the open error, once drawn whole: Wine's console shows it
    row by row."""
    side = "─" * 39
    margin = " " * 19
    box = [margin + "┌" + side + "┐",
           margin + "│ Error DBFNTX/1001  Open error: zo.dbf │",
           margin + "│             (DOS Error 2)             │",
           margin + "│                                       │",
           margin + OPTIONS_ROW,
           margin + "└" + side + "┘"]
    expect(screen[9:15] == box, "the open error's box is not at rows 9 to 14", pane)
    expect_earlier_lines(pane, screen)


def quit_on_the_missing_table(console):
    dir = console.directory("quit")
    pane = console.start(dir)
    expect_open_box(pane, pane.wait_for(OPEN_ERROR, OPTIONS_ROW, "┘"))
    pane.keys("q")
    expect(pane.exit_code() == 1, "the exit code is not 1", pane)
    screen = pane.screen()
    expect_earlier_lines(pane, screen)
    expect_quit_lines(pane, screen, QUIT_LINES_OPEN)
    log = (dir / "error.log").read_bytes()
    expect(b"Video Screen Dump" in log, "error.log has no screen copy")
    expect(not (dir / "zo.dbf").exists(), "a table was created")


def retry_once_the_table_is_there(console):
    dir = console.directory("retry")
    pane = console.start(dir)
    pane.wait_for(OPEN_ERROR)
    (dir / "zo.dbf").write_bytes(dbf(CHARS, [["ab   ", "x    ", "cd   "]]))
    pane.keys("r")
    expect(pane.exit_code() == 0, "the exit code is not 0", pane)
    expect((dir / "zo.dbf").read_bytes() == dbf(CHARS, [["cd   ", "     ", "ab   "]]),
           "the table was not exchanged")
    expect(not any("Error" in row for row in pane.screen()), "an error is on the screen", pane)
    expect(not (dir / "error.log").exists(), "error.log was written")


def default_on_the_open(console):
    for answer, code in (("q", 1), ("d", 0)):
        dir = console.directory("default-" + answer)
        pane = console.start(dir)
        pane.wait_for(OPEN_ERROR)
        pane.keys("d")
        screen = pane.wait_for(GOTOP_ERROR, " Quit ")
        options = [row for row in screen if " Quit " in row]
        expect(len(options) == 1 and " Default " in options[0] and "Retry" not in options[0],
               "the second box does not offer Quit and Default alone", pane)
        pane.keys(answer)
        expect(pane.exit_code() == code, f"{answer}: the exit code is not {code}", pane)
        screen = pane.screen()
        if answer == "q":
            expect_quit_lines(pane, screen, QUIT_LINES_GOTOP)
        else:
            expect(not any("Error" in row for row in screen), "an error is on the screen", pane)
        expect((dir / "error.log").exists() == (answer == "q"), f"{answer}: error.log")
        expect(not (dir / "zo.dbf").exists(), "a table was created")


def data_width_and_type_errors(console):
    """1234.5 does not fit TRASA (N 4.1), the empty text not the Numeric AUTO."""
    dir = console.directory("data-errors")
    (dir / "zo.dbf").write_bytes(dbf(NUMBERS, [["  1234.5", " 1.5", "        "]]))
    pane = console.start(dir)
    screen = pane.wait_for("Error DBFNTX/1021  Data width error", " Quit ")
    options = next(row for row in screen if " Quit " in row)
    expect("Retry" not in options, "the width error offers Retry", pane)
    pane.keys("d")
    pane.wait_for("Error DBFNTX/1020  Data type error")
    pane.keys("d")
    expect(pane.exit_code() == 0, "the exit code is not 0", pane)
    expect((dir / "zo.dbf").read_bytes() == dbf(NUMBERS, [["     1.5", "****", "  1234.5"]]),
           "the record is not written as Default left it")
    expect(not (dir / "error.log").exists(), "error.log was written")


def a_table_another_run_holds(console):
    """A first run holds the table (its box waits); a second run passes the
    table over quietly and meets no table at DBGOTOP."""
    dir = console.directory("held")
    table = dbf(NUMBERS, [["  1234.5", " 1.5", "        "]])
    (dir / "zo.dbf").write_bytes(table)
    holder = console.start(dir)
    holder.wait_for("Data width error", " Quit ")
    pane = console.start(dir)
    screen = pane.wait_for("Error", " Quit ")
    expect(any(GOTOP_ERROR in row for row in screen), "the open raised a box", pane)
    pane.keys("d")
    expect(pane.exit_code() == 0, "the second run's exit code is not 0", pane)
    expect((dir / "zo.dbf").read_bytes() == table, "the held table was changed")
    holder.keys("q")
    expect(holder.exit_code() == 1, "the holder's exit code is not 1", holder)


def no_alert(console):
    dir = console.directory("noalert")
    pane = console.start(dir, "//NOALERT")
    expect(pane.exit_code() == 1, "the exit code is not 1", pane)
    screen = pane.screen()
    expect_earlier_lines(pane, screen)
    expect_quit_lines(pane, screen, QUIT_LINES_OPEN)
    expect((dir / "error.log").exists(), "no error.log")


def read_at(path, part):
    with open(path, "rb") as file:
        file.seek(part.start)
        return file.read(part.stop - part.start)


def alt_c_cancels_a_long_run(console):
    dir = console.directory("cancel")
    fields = [("KOMU", "C", 3, 0), ("AUTO", "C", 3, 0), ("TRASA", "C", 3, 0)]
    count = 2_000_000
    (dir / "zo.dbf").write_bytes(dbf(fields, [["abc", "   ", "xyz"]] * count))
    header = 32 + 32 * len(fields) + 1
    first = slice(header, header + 10)
    last = slice(header + 10 * (count - 1), header + 10 * count)
    pane = console.start(dir)
    deadline = time.monotonic() + PATIENCE
    while read_at(dir / "zo.dbf", first) == b" abc   xyz":
        expect(time.monotonic() < deadline, "the run never exchanged the first record", pane)
        time.sleep(0.05)
    pane.keys("M-c")
    expect(pane.exit_code() == 0, "the exit code is not 0", pane)
    screen = pane.screen()
    report = [row for row in screen if row.startswith("Cancelled at: MAIN (")]
    expect(len(report) == 1 and re.fullmatch(r"Cancelled at: MAIN \(1[4-9]\)", report[0]),
           "no cancel report", pane)
    after = (dir / "zo.dbf").read_bytes()
    expect(after[first] == b" xyz   abc", "the first record is not exchanged")
    expect(after[last] == b" abc   xyz", "the run was not cancelled before the last record")


def a_clean_run_leaves_the_screen(console):
    dir = console.directory("clean")
    (dir / "zo.dbf").write_bytes(dbf(CHARS, [["ab   ", "x    ", "cd   "]]))
    pane = console.start(dir)
    expect(pane.exit_code() == 0, "the exit code is not 0", pane)
    screen = pane.screen()
    expect(screen[:3] == EARLIER + ["EXIT=0"] and not any(screen[3:]),
           "the screen holds more than the earlier lines and the exit code", pane)
    expect((dir / "zo.dbf").read_bytes() == dbf(CHARS, [["cd   ", "     ", "ab   "]]),
           "the table was not exchanged")


def redirected_streams(console):
    """The box and the keys belong to the console whatever cmd redirects the
    standard streams to; Quit's lines go on the console, not into the files
    (a key waiting in a redirected input answers nothing)."""
    cases = [(">out.txt", ["out.txt"]), ("2>err.txt", ["err.txt"]),
             (">out.txt 2>err.txt", ["out.txt", "err.txt"]), (">out.txt 2>&1", ["out.txt"]),
             ("<keys.txt", [])]
    for number, (redirection, files) in enumerate(cases):
        dir = console.directory(f"redirected-{number}")
        (dir / "keys.txt").write_bytes(b"d\r\n")
        pane = console.start(dir, redirection=redirection)
        try:
            expect_open_box(pane, pane.wait_for(OPEN_ERROR, OPTIONS_ROW, "┘"))
            pane.keys("q")
            expect(pane.exit_code() == 1, "the exit code is not 1", pane)
            expect_quit_lines(pane, pane.screen(), QUIT_LINES_OPEN)
            for name in files:
                expect((dir / name).read_bytes() == b"", f"{name} is not empty")
            expect((dir / "error.log").exists(), "no error.log")
        except Failure as failure:
            raise Failure(f"{redirection}: {failure}") from None


def no_console_at_all(console):
    """Started with no terminal at all, Wine gives the process no console:
    no box, no key awaited, Quit's lines on the standard error."""
    dir = console.directory("no-console")
    exe = console.exe
    result = subprocess.run(["setsid", "-w", console.wine, exe], cwd=dir, env=console.env,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE)
    expect(result.returncode == 1, f"the exit code is {result.returncode}, not 1")
    expect(result.stdout == b"", f"standard output: {result.stdout!r}")
    # The module of the failed operation is empty: its line ends in a blank,
    # which the screen does not show.
    lines = [line + " " if line.endswith("Module:") else line for line in QUIT_LINES_OPEN]
    expected = "".join("\r\n" + line for line in lines + [""]).encode()
    expect(result.stderr == expected, f"standard error: {result.stderr!r}, not {expected!r}")
    expect((dir / "error.log").exists(), "no error.log")


SCENARIOS = [quit_on_the_missing_table, retry_once_the_table_is_there, default_on_the_open,
             data_width_and_type_errors, a_table_another_run_holds, no_alert,
             alt_c_cancels_a_long_run, a_clean_run_leaves_the_screen, redirected_streams,
             no_console_at_all]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", type=Path)
    parser.add_argument("--wine", default="/usr/lib/wine/wine64")
    parser.add_argument("--only", help="run only the scenario of this name")
    args = parser.parse_args()
    build = args.build.resolve()
    failed = 0
    for scenario in SCENARIOS:
        if args.only and scenario.__name__ != args.only:
            continue
        work = Path(tempfile.mkdtemp(prefix="vk-wine-console-"))
        console = Console(build, args.wine, work)
        try:
            scenario(console)
            print(f"windows console: {scenario.__name__}: passed")
        except (Failure, subprocess.TimeoutExpired) as failure:
            failed += 1
            print(f"windows console: {scenario.__name__}: FAILED: {failure}", file=sys.stderr)
        finally:
            console.close()
            shutil.rmtree(work, ignore_errors=True)
    if failed:
        sys.exit(f"windows console: {failed} scenario(s) failed")
    print(f"windows console: every scenario passed for {build / 'app' / 'veskaro.exe'}")


if __name__ == "__main__":
    main()
