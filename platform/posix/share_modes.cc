#include "platform/posix/share_modes.h"

#include <cerrno>
#include <chrono>
#include <thread>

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

// Another open of this layer holds the handshake for a few calls only. One
// that keeps it longer is another program's lock over the whole file, which
// could be held for ever: the file counts as held.
constexpr auto kHandshakePatience = std::chrono::seconds(1);
constexpr auto kHandshakeRetry = std::chrono::milliseconds(2);

bool Conflict(int error) { return error == EAGAIN || error == EACCES; }

class Handshake {
 public:
  Handshake(int fd, bool take) {
    if (!take) return;
    const auto deadline = std::chrono::steady_clock::now() + kHandshakePatience;
    while (Conflict(error_ = SetOfdLock(fd, OfdLockType::Exclusive, kHandshake, 1, false)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kHandshakeRetry);
    }
    if (error_ == 0) fd_ = fd;
  }
  ~Handshake() {
    if (fd_ >= 0) SetOfdLock(fd_, OfdLockType::Unlock, kHandshake, 1, false);
  }
  Handshake(const Handshake&) = delete;
  Handshake& operator=(const Handshake&) = delete;

  // 0 when held or not wanted, else the errno value of the last try.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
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
  const Handshake handshake(fd, fdWritable);
  if (Conflict(handshake.error())) return win32::kSharingViolation;
  if (handshake.error() != 0) return Win32FromErrno(handshake.error());
  for (const Rule& rule : rules) {
    if (!rule.applies) continue;
    const int error = SetOfdLock(fd, OfdLockType::Shared, rule.announce, 1, false);
    if (Conflict(error)) return win32::kSharingViolation;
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
