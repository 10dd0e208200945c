// Where the byte-range locks of shared use lie in a table file. They sit far
// beyond any record, so they never keep another process from reading data;
// the lock scheme (setting RecordLockScheme) chooses the place.
#pragma once

#include <cstdint>

namespace vk {

struct LockRange {
  uint64_t offset = 0;
  uint64_t length = 0;
};

struct LockLayout {
  int scheme = 1;  // 1 to 5; any other number is taken as 1
  bool productionIndex = false;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;

  LockRange header() const;
  LockRange record(uint32_t recordNumber) const;
  LockRange file() const;
};

}  // namespace vk
