// Preloaded into the tool: the table file zo.dbf reads as a disk with a bad
// spot from the byte offset in VK_BAD_OFFSET on. A positioned read that
// reaches the spot returns the bytes before it, as the system does; one that
// starts there fails with EIO. Every other call goes to the system.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

namespace {

using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

bool IsTable(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 7) return false;
  target[n] = '\0';
  return strcmp(target + n - 7, "/zo.dbf") == 0;
}

ssize_t Faulty(PreadFn real, int fd, void* buffer, size_t count, off_t offset) {
  const char* bad = getenv("VK_BAD_OFFSET");
  if (bad == nullptr || !IsTable(fd)) return real(fd, buffer, count, offset);
  const off_t spot = static_cast<off_t>(strtoll(bad, nullptr, 10));
  if (offset >= spot) {
    errno = EIO;
    return -1;
  }
  if (offset + static_cast<off_t>(count) > spot) count = static_cast<size_t>(spot - offset);
  return real(fd, buffer, count, offset);
}

}  // namespace

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread64"));
  return Faulty(real, fd, buffer, count, offset);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread"));
  return Faulty(real, fd, buffer, count, offset);
}
