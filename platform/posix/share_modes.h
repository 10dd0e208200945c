// Windows share modes on a system that has none. Each open of a file holds
// shared open-file-description locks on reserved bytes that announce what it
// does and what it denies others:
//
//   kReservedBase + 0  handshake: held exclusively while one open checks in
//   kReservedBase + 1  read access      kReservedBase + 3  deny read
//   kReservedBase + 2  write access     kReservedBase + 4  deny write
//
// The bytes lie just below 2^63, above every record-lock range of every lock
// scheme (the highest ends near 2^63 - 2^31). An open that wants to read
// conflicts with a deny-read announcement, one that denies reading conflicts
// with a read announcement, and so on. Only programs that use this layer keep
// to the rules: a program that takes no locks is not kept out.
#pragma once

#include <cstdint>

#include "platform/win32_codes.h"

namespace vk::platform {

inline constexpr uint64_t kReservedBase = (uint64_t{1} << 63) - 8;

struct ShareRequest {
  bool reads = false;
  bool writes = false;
  bool othersMayRead = true;
  bool othersMayWrite = true;
};

// Announces the open on fd and checks it against every other open of the
// file, while holding the handshake when fd is writable. kSharingViolation
// on a conflict, also when another program's lock covers these bytes (such
// a lock is waited for a second at most); the caller then closes fd, which
// drops what was announced.
// fd must be readable: announcements are shared locks.
win32::Code JoinSharing(int fd, bool fdWritable, const ShareRequest& request);

// Whether any open of the file on fd announced read or write access.
bool AnnouncedAccess(int fd);

}  // namespace vk::platform
