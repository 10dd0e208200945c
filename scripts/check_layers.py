#!/usr/bin/env python3
"""Fails when a folder includes a folder above it.

The layers, lowest first; folders on one line stand side by side and do not
include each other. A source file's folder is its first path component; the
platform's backends (platform/posix, platform/win32) belong to the platform.
Unit tests (*_test.cc) beside the code may also include the fixtures in
testing/; nothing else below testing/ may.
"""
import pathlib
import re
import sys

LAYERS = [
    ["base"],
    ["platform"],
    ["settings"],
    ["fs"],
    ["error"],
    ["set", "table", "console"],
    ["handler"],
    ["app"],
    ["show", "bench"],
    ["testing"],
    ["fuzz"],
    ["tests"],
]
RANK = {folder: rank for rank, row in enumerate(LAYERS) for folder in row}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cc") or "build" in path.relative_to(root).parts[:1]:
            continue
        rel = path.relative_to(root)
        folder = rel.parts[0]
        if folder not in RANK:
            continue
        is_test = path.name.endswith("_test.cc")
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = match.group(1).split("/")[0]
            if target not in RANK or target == folder:
                continue
            if target == "testing" and is_test:
                continue
            if RANK[target] >= RANK[folder]:
                faults.append(f"{rel}:{number}: {folder}/ includes {match.group(1)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
