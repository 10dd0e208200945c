// The byte-range locks of shared use on a table file (lock_scheme.h says
// where they lie). Record and file locks are tried once; the header lock
// waits until it is granted. Exclusive use never takes any.
#pragma once

#include <cstdint>
#include <vector>

#include "table/lock_scheme.h"
#include "table/table_file.h"

namespace vk {

class TableLocks {
 public:
  explicit TableLocks(const TableFile& table) : table_(table) {}

  bool fileLocked() const { return fileLocked_; }
  bool headerLocked() const { return headerLocked_; }
  const std::vector<uint32_t>& lockedRecords() const { return lockedRecords_; }  // in locking order
  bool recordLocked(uint32_t recordNumber) const;

  // True when granted, and then held.
  [[nodiscard]] bool lockRecord(uint32_t recordNumber);
  [[nodiscard]] bool lockFile();
  [[nodiscard]] bool lockHeader();
  // Releases a record lock held.
  void unlockRecord(uint32_t recordNumber);
  void unlockHeader();
  // Every record lock and the file lock.
  void unlockAll();

 private:
  [[nodiscard]] bool lockRange(LockRange range);
  void unlockRange(LockRange range);

  const TableFile& table_;
  bool fileLocked_ = false;
  bool headerLocked_ = false;
  std::vector<uint32_t> lockedRecords_;
};

}  // namespace vk
