#!/usr/bin/python3
"""The same tables give the same results from the Linux build and the Windows build.

Runs the Linux veskaro and the Windows veskaro.exe (under Wine) over the same
cases (or, with --linux32-build, the 32-bit Linux veskaro run as it is), each binary in its own copy of the case's directory, and compares what
they leave: every file and directory byte for byte, standard output, standard
error and the exit code. The cases are
  - those the Linux build's write_compare_cases writes (every field kind, memo
    tables of each memo kind, long tables, damaged tables, error cases with
    //NOALERT, the options), and
  - every entry of the fuzz corpus, split into zo.dbf and zo.dbt as the
    fuzzer's case does (bytes 0-3 the table file's length, little-endian, then
    the table file, then the memo file; an empty memo part writes no zo.dbt).
A run of the .exe must also end by itself (a timeout is a hang) with an exit
code of the tool's own, never a Windows exception code.

error.log differs in these lines only, which are replaced by a mark when their
value has the form the log gives it (otherwise they stay and show in the diff):
  Date, Time        the moment of the run: the two runs happen at different times
  Available Memory  the free memory when the run happened
  Application       the program's own path (a Linux path or Z:\\...\\veskaro.exe)
  Operating System  the system the program runs on
  Compiler          the compiler of each build (g++ or MinGW-w64's g++)
  Build Date        the moment each program was built
Standard output and standard error may also differ in one way: the lines
the C runtime writes there (the options' texts) end in CR LF on Windows, whose
runtime writes them in text mode; the Windows side may be the Linux side with
every LF written as CR LF. The lines the tool writes itself (the handler's
report) carry their own CR LF on both. Nothing else is normalised, and a
32-bit Linux build must write its output exactly as the 64-bit one does.

  scripts/windows_compare.py [--linux-build build/default] [--windows-build build/windows64]
  scripts/windows_compare.py --windows-build build/windows --wine /usr/lib/wine/wine   (32-bit)
  scripts/windows_compare.py --linux32-build build/linux32
"""
import argparse
import concurrent.futures
import difflib
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Exit codes of the tool: success, Quit or a fatal error, a refused option.
TOOL_EXIT_CODES = (0, 1, 2)

LOG_MACHINE_LINES = [
    (b"Date ............: ", rb"\d\d/\d\d/\d\d", b"<date of the run>"),
    (b"Time ............: ", rb"\d\d:\d\d:\d\d", b"<time of the run>"),
    (b"Available Memory : ", rb"\d+", b"<free memory>"),
    (b"Application      : ", rb".+", b"<program path>"),
    (b"Operating System : ", rb".+", b"<operating system>"),
    (b"Compiler         : ", rb".+", b"<compiler>"),
    (b"Build Date       : ", rb"[A-Z][a-z]{2} [ \d]\d \d{4} \d\d:\d\d:\d\d", b"<build date>"),
]
# The lines above stand in the log's head, before "Current Area".
LOG_HEAD_LINES = 13


class Run:
    def __init__(self, code, out, err, timed_out):
        self.code, self.out, self.err, self.timed_out = code, out, err, timed_out


def run_program(command, cwd, env, timeout):
    """Runs a program in its own session without a terminal: no console, no key wait."""
    process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True)
    try:
        out, err = process.communicate(timeout=timeout)
        return Run(process.returncode, out, err, False)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, err = process.communicate()
        return Run(process.returncode, out, err, True)


class Programs:
    """The Linux program and the other one: a .exe under Wine, or, without
    wine, another Linux build's program."""

    def __init__(self, linux, exe, wine, wineprefix, timeout):
        self.linux, self.exe, self.wine, self.timeout = linux, exe, wine, timeout
        self.other = "windows" if wine else "linux32"
        # No display: under Wine the message box of a fatal error then has no
        # window to wait in.
        self.linux_env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.wine_env = dict(self.linux_env, WINEPREFIX=str(wineprefix), WINEDEBUG="-all")

    def run_linux(self, directory, args):
        return run_program([str(self.linux)] + args, directory, self.linux_env, self.timeout)

    def run_windows(self, directory, args, timeout=None):
        if not self.wine:
            return run_program([str(self.exe)] + args, directory, self.linux_env,
                               timeout or self.timeout)
        return run_program([self.wine, str(self.exe)] + args, directory, self.wine_env,
                           timeout or self.timeout)


class Case:
    def __init__(self, name, source, read_only, args):
        self.name, self.source, self.read_only, self.args = name, source, read_only, args


def read_cases(root):
    cases = []
    for line in (root / "cases.txt").read_text().splitlines():
        name, read_only, *args = line.split("\t")
        cases.append(Case(name, root / name, None if read_only == "-" else read_only, args))
    return cases


def corpus_cases(corpus, root):
    """Each corpus entry as a directory of zo.dbf and, when it has one, zo.dbt."""
    cases = []
    for entry in sorted(corpus.iterdir()):
        data = entry.read_bytes()
        directory = root / entry.name
        directory.mkdir(parents=True)
        if len(data) < 4:
            table, memo = data, b""
        else:
            length = min(struct.unpack("<I", data[:4])[0], len(data) - 4)
            table, memo = data[4:4 + length], data[4 + length:]
        (directory / "zo.dbf").write_bytes(table)
        if memo:
            (directory / "zo.dbt").write_bytes(memo)
        cases.append(Case("corpus/" + entry.name, directory, None, ["//NOALERT"]))
    return cases


def set_immutable(path, on):
    """chattr +i or -i; False where the file system or the user cannot."""
    if os.geteuid() != 0 or not shutil.which("chattr"):
        return False
    return subprocess.run(["chattr", "+i" if on else "-i", str(path)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def make_read_only(path):
    """Read-only for everyone, root included (who writes past the mode bits):
    as root the file is made immutable too. False when it stays writable."""
    path.chmod(path.stat().st_mode & ~0o222)
    set_immutable(path, True)
    try:
        with open(path, "r+b"):
            return False
    except OSError:
        return True


def release(path):
    set_immutable(path, False)
    path.chmod(path.stat().st_mode | 0o200)


def snapshot(directory):
    """Every entry below the directory: None for a directory, else the file's bytes."""
    entries = {}
    for path in sorted(directory.rglob("*")):
        key = path.relative_to(directory).as_posix()
        entries[key] = None if path.is_dir() else path.read_bytes()
    return entries


def normalise_log(data):
    lines = data.split(b"\r\n")
    for i, line in enumerate(lines[:LOG_HEAD_LINES]):
        for label, value, mark in LOG_MACHINE_LINES:
            if line.startswith(label) and re.fullmatch(value, line[len(label):]):
                lines[i] = label + mark
    return b"\r\n".join(lines)


def text_lines(data):
    return data.decode("latin-1").replace("\r", "\\r").split("\n")


def describe_bytes(name, linux, windows, other):
    if b"\0" not in linux + windows:  # a text: the diff of its lines, CR shown
        diff = difflib.unified_diff(text_lines(linux), text_lines(windows),
                                    "linux/" + name, other + "/" + name, lineterm="", n=2)
        return "\n".join(list(diff)[:60])
    at = next((i for i, (a, b) in enumerate(zip(linux, windows)) if a != b), min(len(linux), len(windows)))
    start = at - at % 16
    return (f"{name}: {len(linux)} bytes (linux), {len(windows)} bytes ({other}), "
            f"first difference at offset {at}\n"
            f"  linux   {linux[start:start + 32].hex(' ')}\n"
            f"  {other:7} {windows[start:start + 32].hex(' ')}")


def compare(linux, windows, linux_files, windows_files, other):
    """The problems found; `other` names the second program's side ("windows",
    whose runtime may write text lines with CR LF, or "linux32")."""
    problems = []
    if windows.timed_out:
        problems.append(f"the {other} program did not end in time (a hang)")
    if linux.timed_out:
        problems.append("the Linux program did not end in time (a hang)")
    if windows.code not in TOOL_EXIT_CODES and not windows.timed_out:
        problems.append(f"the {other} program ended with exit code {windows.code}, not one of "
                        f"the tool's (a crash: Wine passes the low byte of an exception code)")
    if linux.code not in TOOL_EXIT_CODES and not linux.timed_out:
        problems.append(f"the Linux program ended with {linux.code}, not one of the tool's")
    if linux.code != windows.code:
        problems.append(f"exit code: linux {linux.code}, {other} {windows.code}")
    for stream in ("out", "err"):
        a, b = getattr(linux, stream), getattr(windows, stream)
        if a != b and (other != "windows" or b != a.replace(b"\n", b"\r\n")):
            problems.append(f"standard {stream}put differs:\n" +
                            describe_bytes("std" + stream, a, b, other))
    for name in sorted(set(linux_files) | set(windows_files)):
        if name not in windows_files:
            problems.append(f"{name}: left by the Linux program only")
        elif name not in linux_files:
            problems.append(f"{name}: left by the {other} program only")
        elif (linux_files[name] is None) != (windows_files[name] is None):
            problems.append(f"{name}: a directory on one side, a file on the other")
        elif linux_files[name] is not None:
            a, b = linux_files[name], windows_files[name]
            if name == "error.log":
                a, b = normalise_log(a), normalise_log(b)
            if a != b:
                problems.append(describe_bytes(name, a, b, other))
    return problems


def run_case(case, programs, work):
    """Problems found, and a note: the run's time and exit code, or why the
    case could not be set up here ("skip: ...")."""
    copies = {side: work / side / case.name for side in ("linux", "windows")}
    read_only = []
    try:
        for copy in copies.values():
            shutil.copytree(case.source, copy)
            if case.read_only:
                read_only.append(copy / case.read_only)
                if not make_read_only(read_only[-1]):
                    return [], f"skip: {case.read_only} cannot be made read-only here"
        started = time.monotonic()
        linux = programs.run_linux(copies["linux"], case.args)
        windows = programs.run_windows(copies["windows"], case.args)
        seconds = time.monotonic() - started
    finally:
        for path in read_only:
            release(path)
    problems = compare(linux, windows, snapshot(copies["linux"]), snapshot(copies["windows"]),
                       programs.other)
    return problems, f"{seconds:.1f} s, exit {linux.code}"


def run_all(title, cases, programs, work, jobs):
    started = time.monotonic()
    failed, skipped = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda case: (case, *run_case(case, programs, work)), cases)
        for case, problems, note in results:
            if note.startswith("skip:"):
                skipped.append(case.name)
                print(f"SKIP {case.name}: {note[6:]}")
            elif problems:
                failed.append(case.name)
                print(f"FAIL {case.name} ({note})")
                for problem in problems:
                    print("    " + problem.replace("\n", "\n    "))
            else:
                print(f"ok   {case.name} ({note})")
    seconds = time.monotonic() - started
    print(f"{title}: {len(cases)} cases, {len(failed)} differ, {len(skipped)} skipped, "
          f"{seconds:.0f} s")
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--linux-build", type=Path, default=ROOT / "build/default")
    parser.add_argument("--windows-build", type=Path, default=ROOT / "build/windows64")
    parser.add_argument("--wine", default="/usr/lib/wine/wine64",
                        help="Wine's loader for the build's programs (/usr/lib/wine/wine: 32-bit)")
    parser.add_argument("--linux32-build", type=Path,
                        help="compare with this 32-bit Linux build instead, run without Wine")
    parser.add_argument("--corpus", type=Path, default=ROOT / "fuzz/corpus")
    parser.add_argument("--timeout", type=float, default=120,
                        help="seconds one run may take before it counts as a hang")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep", action="store_true", help="keep the work directory")
    options = parser.parse_args()

    linux = options.linux_build / "app/veskaro"
    writer = options.linux_build / "tests/write_compare_cases"
    exe = options.windows_build / "app/veskaro.exe"
    if options.linux32_build:
        exe, options.wine = options.linux32_build / "app/veskaro", None
    for path in (linux, writer, exe):
        if not path.is_file():
            sys.exit(f"windows_compare: {path} is missing; build it first")
    programs = Programs(linux.resolve(), exe.resolve(), options.wine,
                        options.windows_build.resolve() / "wine",
                        options.timeout)

    work = Path(tempfile.mkdtemp(prefix="veskaro-compare-"))
    try:
        # The first start of Wine creates its prefix and says so on standard
        # error; no comparison may see that.
        (work / "start").mkdir()
        start = programs.run_windows(work / "start", ["--version"], timeout=600)
        if start.code != 0 or not start.out.startswith(b"veskaro "):
            sys.exit(f"windows_compare: {exe.name} does not start "
                     f"(exit {start.code}): {start.err.decode(errors='replace')}")
        subprocess.run([str(writer), str(work / "cases")], check=True)
        failed = run_all("cases", read_cases(work / "cases"), programs, work, options.jobs)
        failed += run_all("fuzz corpus", corpus_cases(options.corpus, work / "corpus-cases"),
                          programs, work, options.jobs)
    finally:
        if options.keep:
            print(f"work directory kept: {work}")
        else:
            shutil.rmtree(work)
    if failed:
        print("windows_compare: FAILED: " + ", ".join(failed))
        return 1
    print(f"windows_compare: the Linux and the {programs.other} build leave the same results")
    return 0


if __name__ == "__main__":
    sys.exit(main())
