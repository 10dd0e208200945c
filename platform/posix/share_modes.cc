#include "platform/posix/share_modes.h"

#include <cerrno>

#include "platform/posix/errno_to_win32.h"
#include "platform/posix/ofd_lock.h"

namespace vk::platform {
namespace {

constexpr uint64_t kHandshake = kReservedBase;
constexpr uint64_t kReadAccess = kReservedBase + 1;
constexpr uint64_t kWriteAccess = kReservedBase + 2;
constexpr uint64_t kDenyRead = kReservedBase + 3;
constexpr uint64_t kDenyWrite = kReservedBase + 4;

// One announcement byte and the byte of others that conflicts with it.
struct Rule {
  bool applies;
  uint64_t announce;
  uint64_t conflictsWith;
};

class Handshake {
 public:
  Handshake(int fd, bool take) : fd_(take ? fd : -1) {
    if (fd_ < 0) return;
    // Held for a few calls only, so waiting cannot hang.
    while (SetOfdLock(fd_, OfdLockType::Exclusive, kHandshake, 1, true) == EINTR) {
    }
  }
  ~Handshake() {
    if (fd_ >= 0) SetOfdLock(fd_, OfdLockType::Unlock, kHandshake, 1, false);
  }
  Handshake(const Handshake&) = delete;
  Handshake& operator=(const Handshake&) = delete;

 private:
  int fd_;
};

}  // namespace

win32::Code JoinSharing(int fd, bool fdWritable, const ShareRequest& request) {
  const Rule rules[] = {
      {request.reads, kReadAccess, kDenyRead},
      {request.writes, kWriteAccess, kDenyWrite},
      {!request.othersMayRead, kDenyRead, kReadAccess},
      {!request.othersMayWrite, kDenyWrite, kWriteAccess},
  };
  // Without the handshake (a descriptor that cannot be written) two openers
  // may race; announcing before checking still keeps both from succeeding.
  Handshake handshake(fd, fdWritable);
  for (const Rule& rule : rules) {
    if (!rule.applies) continue;
    const int error = SetOfdLock(fd, OfdLockType::Shared, rule.announce, 1, false);
    if (error == EAGAIN || error == EACCES) return win32::kSharingViolation;
    if (error != 0) return Win32FromErrno(error);
  }
  for (const Rule& rule : rules) {
    if (!rule.applies) continue;
    const OfdProbe probe = ProbeOfdLock(fd, rule.conflictsWith, 1);
    if (probe.error != 0) return Win32FromErrno(probe.error);
    if (probe.lockedByOthers) return win32::kSharingViolation;
  }
  return win32::kSuccess;
}

bool AnnouncedAccess(int fd) {
  const OfdProbe probe = ProbeOfdLock(fd, kReadAccess, 2);
  return probe.error == 0 && probe.lockedByOthers;
}

}  // namespace vk::platform
