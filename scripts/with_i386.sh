#!/usr/bin/env bash
# Runs a command where 32-bit x86 programs start, and says which way it took:
#   native  the probe starts as it is: the kernel runs 32-bit programs;
#   qemu    otherwise qemu-i386 (QEMU 8 or later; an older one starts Wine
#           far too slowly) runs every i386 ELF program, registered with
#           binfmt_misc: in a private binfmt_misc instance of a user namespace
#           where the kernel offers one (the command then runs in its own
#           user, mount and PID namespaces, which end with it), else as a
#           system entry removed again at the end.
# The probe is a tiny program that exits 0 where 32-bit programs start (a
# static i386 ELF, or a 32-bit .exe under wine32). When no way starts it, the
# command is not run, the output says "i386: not run" and why, and the exit
# code is 1. The command finds the way taken in VK_I386_WAY (native or qemu),
# for what cannot hold under an emulator.
#
# With --as-if-refused everything runs under a seccomp filter that kills any
# 32-bit system call (scripts/refuse_i386.py), as on a kernel that cannot run
# 32-bit programs: the way around such a kernel is then tested on a machine
# that would take the native way.
#
# Usage: scripts/with_i386.sh [--as-if-refused] PROBE [ARGS...] -- COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "i386: $*"; }
usage() {
  echo "usage: scripts/with_i386.sh [--as-if-refused] PROBE [ARGS...] -- COMMAND [ARGS...]" >&2
  exit 2
}

if [ "${1:-}" = --as-if-refused ]; then
  shift
  say "32-bit system calls are refused from here on (a seccomp filter)"
  exec "$here/refuse_i386.py" "$0" "$@"
fi

# The qemu way, second stage, gets the binfmt_misc directory to register in
# and qemu first (see the end).
if [ "${VK_I386_STAGE:-}" = register ]; then
  binfmt=$1
  qemu=$2
  shift 2
fi

probe=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
  probe+=("$1")
  shift
done
[ "${#probe[@]}" -gt 0 ] && [ "$#" -gt 1 ] || usage
shift
# A probe that hangs counts as one that does not start.
probe_starts() { timeout 900 "${probe[@]}" </dev/null >/dev/null 2>&1; }

# The qemu way, second stage: inside the namespaces, or as root with a system
# entry.
if [ "${VK_I386_STAGE:-}" = register ]; then
  unset VK_I386_STAGE
  entry=veskaro-i386-$$
  mounted=
  if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt"
    mounted=yes
  fi
  cleanup() {
    [ ! -e "$binfmt/$entry" ] || echo -1 >"$binfmt/$entry"
    [ -z "$mounted" ] || umount "$binfmt"
  }
  trap cleanup EXIT
  trap 'exit 1' INT TERM HUP
  # The ELF header of an i386 executable or shared object; F opens qemu now,
  # so that it is found from any mount namespace and root.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':%s:M::%s:%s:%s:F' "$entry" "$magic" "$mask" "$qemu" >"$binfmt/register"
  if ! probe_starts; then
    say "not run: the probe does not start under $qemu either"
    exit 1
  fi
  # Not exec: the entry is removed when the command ends.
  status=0
  VK_I386_WAY=qemu "$@" || status=$?
  exit "$status"
fi

if probe_starts; then
  say "32-bit programs start natively"
  VK_I386_WAY=native exec "$@"
fi

# A static qemu-i386 of version 8 or later: static, so that LD_PRELOAD and
# the like meant for the 32-bit program do not reach qemu itself.
qemu_major() { "$1" --version 2>/dev/null | sed -n '1s/.* version \([0-9]*\)\..*/\1/p'; }
usable_qemu() {
  local candidate
  for candidate in qemu-i386-static qemu-i386; do
    candidate=$(command -v "$candidate") || continue
    [ "$(qemu_major "$candidate")" -ge 8 ] 2>/dev/null || continue
    LC_ALL=C readelf -l "$candidate" 2>/dev/null | grep -q 'INTERP' && continue
    echo "$candidate"
    return 0
  done
  return 1
}
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if ! qemu=$(usable_qemu); then
  # Debian 12 has QEMU 7.2; its backports have a recent one, whose qemu-user
  # is static. Its recommended qemu-user-binfmt would register qemu for good.
  say "installing qemu-user (QEMU 8 or later)"
  release=()
  if grep -q '^VERSION_CODENAME=bookworm$' /etc/os-release 2>/dev/null; then
    echo "deb http://deb.debian.org/debian bookworm-backports main" |
      "${as_root[@]}" tee /etc/apt/sources.list.d/bookworm-backports.list >/dev/null
    release=(-t bookworm-backports)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${release[@]}" qemu-user
  if ! qemu=$(usable_qemu); then
    say "not run: no static qemu-i386 of version 8 or later could be installed"
    exit 1
  fi
fi
version=$("$qemu" --version | sed -n '1s/.* version \([^ ]*\).*/\1/p')

# A private instance: a kernel that offers one lets a user namespace mount
# its own binfmt_misc.
private=$(mktemp -d)
if unshare --user --map-root-user --mount \
  sh -c 'mount -t binfmt_misc binfmt_misc "$1"' sh "$private" 2>/dev/null; then
  say "32-bit programs do not start natively; qemu-i386 $version runs them" \
    "(a private binfmt_misc instance in a user namespace)"
  status=0
  VK_I386_STAGE=register unshare --user --map-root-user --mount --pid --fork --mount-proc \
    "$0" "$private" "$qemu" "${probe[@]}" -- "$@" || status=$?
  rmdir "$private"
  exit "$status"
fi
rmdir "$private"

say "32-bit programs do not start natively; qemu-i386 $version runs them" \
  "(a system binfmt_misc entry, removed at the end)"
exec "${as_root[@]}" env VK_I386_STAGE=register "$0" /proc/sys/fs/binfmt_misc "$qemu" "${probe[@]}" -- "$@"
