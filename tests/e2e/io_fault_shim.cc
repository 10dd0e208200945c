// Loaded into the real tool with LD_PRELOAD, it makes the system refuse what
// a failing disk or a network file system refuses, for one file named by its
// last path component:
//   VK_FAIL_FSYNC=name  the first fsync of that file fails with EIO, and
//                       nothing is synced;
//   VK_FAIL_WRITE_BACK=name  the first sync_file_range of that file fails
//                       with EIO, and nothing is started;
//   VK_FAIL_CLOSE=name  every close of that file closes the descriptor and
//                       then reports EIO, as a close that meets a write-back
//                       error does;
//   VK_FAIL_READ=name   the file has a bad spot from the byte offset in
//                       VK_BAD_OFFSET on: a positioned read that reaches it
//                       returns the bytes before it, as the system does, and
//                       one that starts there fails with EIO.
//   VK_FAIL_WRITE=name  every sequential write to that file fails with
//                       ENOSPC and writes nothing, as on a full disk.
// Every other call goes to the system unchanged.

// The shim defines the C library's pread (native offsets) and pread64 (64-bit
// offsets) under their own names; with large-file offsets the header would
// make pread another name for pread64.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the descriptor's file has the name the variable gives.
bool Names(int fd, const char* variable) {
  const char* wanted = std::getenv(variable);
  if (wanted == nullptr || *wanted == '\0') return false;
  char link[64];
  char path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash == nullptr ? path : slash + 1, wanted) == 0;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::atomic<bool> fsyncFailed{false};
std::atomic<bool> writeBackFailed{false};

}  // namespace

extern "C" int fsync(int fd) {
  if (Names(fd, "VK_FAIL_FSYNC") && !fsyncFailed.exchange(true)) {
    errno = EIO;
    return -1;
  }
  static const auto next = Next<int (*)(int)>("fsync");
  return next(fd);
}

extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
  if (Names(fd, "VK_FAIL_WRITE_BACK") && !writeBackFailed.exchange(true)) {
    errno = EIO;
    return -1;
  }
  static const auto next = Next<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
  return next(fd, offset, count, flags);
}

template <typename Offset>
using PreadFn = ssize_t (*)(int, void*, size_t, Offset);

template <typename Offset>
ssize_t Read(PreadFn<Offset> next, int fd, void* buffer, size_t count, Offset offset) {
  const char* bad = std::getenv("VK_BAD_OFFSET");
  if (bad == nullptr || !Names(fd, "VK_FAIL_READ")) return next(fd, buffer, count, offset);
  const auto spot = static_cast<Offset>(std::strtoll(bad, nullptr, 10));
  if (offset >= spot) {
    errno = EIO;
    return -1;
  }
  if (offset + static_cast<Offset>(count) > spot) count = static_cast<size_t>(spot - offset);
  return next(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static const auto next = Next<PreadFn<off64_t>>("pread64");
  return Read(next, fd, buffer, count, offset);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto next = Next<PreadFn<off_t>>("pread");
  return Read(next, fd, buffer, count, offset);
}

extern "C" int close(int fd) {
  const bool fail = Names(fd, "VK_FAIL_CLOSE");
  static const auto next = Next<int (*)(int)>("close");
  const int result = next(fd);
  if (result != 0 || !fail) return result;
  errno = EIO;
  return -1;
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  if (Names(fd, "VK_FAIL_WRITE")) {
    errno = ENOSPC;
    return -1;
  }
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return next(fd, buffer, count);
}
