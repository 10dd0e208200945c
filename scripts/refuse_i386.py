#!/usr/bin/python3
"""Runs a command as on a kernel that cannot run 32-bit x86 programs.

A seccomp filter, inherited by every process the command starts, kills a
process at its first 32-bit system call: a 32-bit program dies as it starts,
as where the kernel has no ia32 emulation, while 64-bit programs (qemu-i386
among them) run as usual. It stands in for such a kernel on a machine that
has one, so that the way around it is tested there too.

  scripts/refuse_i386.py COMMAND [ARGS...]
"""
import ctypes
import os
import struct
import sys

PR_SET_NO_NEW_PRIVS = 38
PR_SET_SECCOMP = 22
SECCOMP_MODE_FILTER = 2
AUDIT_ARCH_I386 = 0x40000003
SECCOMP_RET_KILL_PROCESS = 0x80000000
SECCOMP_RET_ALLOW = 0x7FFF0000
# Classic BPF over struct seccomp_data, whose arch field is at offset 4.
BPF_LD_W_ABS = 0x20
BPF_JEQ_K = 0x15
BPF_RET_K = 0x06
PROGRAM = [
    (BPF_LD_W_ABS, 0, 0, 4),
    (BPF_JEQ_K, 0, 1, AUDIT_ARCH_I386),
    (BPF_RET_K, 0, 0, SECCOMP_RET_KILL_PROCESS),
    (BPF_RET_K, 0, 0, SECCOMP_RET_ALLOW),
]


class SockFprog(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_char_p)]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    code = b"".join(struct.pack("=HBBI", *instruction) for instruction in PROGRAM)
    program = SockFprog(len(PROGRAM), code)
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl.argtypes = [ctypes.c_int, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_ulong,
                           ctypes.c_ulong]
    if (libc.prctl(PR_SET_NO_NEW_PRIVS, 1, None, 0, 0) != 0 or
            libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.addressof(program), 0, 0) != 0):
        sys.exit(f"refuse_i386: the seccomp filter was refused: {os.strerror(ctypes.get_errno())}")
    os.execvp(sys.argv[1], sys.argv[1:])


if __name__ == "__main__":
    main()
