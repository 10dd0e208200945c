#include "platform/posix/ofd_lock.h"

#include <fcntl.h>

#include <cerrno>

static_assert(sizeof(off_t) == 8, "the build turns on 64-bit file offsets");

namespace vk::platform {
namespace {

struct flock Describe(short type, uint64_t offset, uint64_t length) {
  struct flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(offset);
  range.l_len = static_cast<off_t>(length);
  range.l_pid = 0;  // required for open-file-description locks
  return range;
}

short KernelType(OfdLockType type) {
  switch (type) {
    case OfdLockType::Shared:
      return F_RDLCK;
    case OfdLockType::Exclusive:
      return F_WRLCK;
    case OfdLockType::Unlock:
      break;
  }
  return F_UNLCK;
}

}  // namespace

int SetOfdLock(int fd, OfdLockType type, uint64_t offset, uint64_t length, bool wait) {
  struct flock range = Describe(KernelType(type), offset, length);
  return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0 ? 0 : errno;
}

OfdProbe ProbeOfdLock(int fd, uint64_t offset, uint64_t length) {
  // Asking for an exclusive lock finds every lock of another open; the
  // descriptor's own locks never conflict with it.
  struct flock range = Describe(F_WRLCK, offset, length);
  if (fcntl(fd, F_OFD_GETLK, &range) != 0) return {errno, false};
  return {0, range.l_type != F_UNLCK};
}

}  // namespace vk::platform
