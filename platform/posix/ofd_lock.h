// Open-file-description locks: owned by one open of a file, so two opens
// conflict even inside one process, and released when that open is closed.
// Classic record locks are never used: they belong to the process and vanish
// when any descriptor of the file is closed.
#pragma once

#include <cstdint>

namespace vk::platform {

enum class OfdLockType { Shared, Exclusive, Unlock };

// Sets or releases the lock of `length` bytes from `offset`; waits for a
// conflicting lock to go when `wait` is set. Returns 0 or the errno value.
int SetOfdLock(int fd, OfdLockType type, uint64_t offset, uint64_t length, bool wait);

// Whether another open of the file holds a lock on any of these bytes.
struct OfdProbe {
  int error = 0;  // errno value when the question could not be asked
  bool lockedByOthers = false;
};
OfdProbe ProbeOfdLock(int fd, uint64_t offset, uint64_t length);

}  // namespace vk::platform
