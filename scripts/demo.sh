#!/bin/sh
# Runs the built tool on a copy of the bundled sample table in a temporary
# directory and shows the records before and after.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tool="${1:-$root/build/release/app/veskaro}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/sample/zo.dbf" "$work/"

show() {
  /usr/bin/env python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
header_len, record_len = struct.unpack_from('<HH', data, 8)
fields, pos = [], 32
while data[pos] != 0x0D:
    name = data[pos:pos + 11].split(b'\0')[0].decode()
    fields.append((name, data[pos + 16]))
    pos += 32
print('   ' + ' | '.join(n.ljust(w) for n, w in fields))
rec = header_len
while rec + record_len <= len(data):
    row, off = data[rec:rec + record_len], 1
    cells = []
    for n, w in fields:
        cells.append(row[off:off + w].decode('cp437'))
        off += w
    print(('*  ' if row[0:1] == b'*' else '   ') + ' | '.join(cells))
    rec += record_len
PY
}

echo "Before:"
show "$work/zo.dbf"
(cd "$work" && "$tool") && status=0 || status=$?
echo "veskaro exited with code $status"
echo "After:"
show "$work/zo.dbf"
