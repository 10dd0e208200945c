/*
 * Keeps the byte-range locks of shared use on one table file. Each lock is a range from the
 * table's lock layout, taken on the table's handle, and this class remembers which record numbers
 * and whether the file and header are held.
 */
#include "table/table_locks.h"

#include <algorithm>

namespace vk {

bool TableLocks::lockRange(LockRange range) {
  return FileLockLarge(table_.handle(), range.offset, range.length, kLockExclusive);
}

void TableLocks::unlockRange(LockRange range) {
  (void)FileLockLarge(table_.handle(), range.offset, range.length, kUnlock);
}

bool TableLocks::recordLocked(uint32_t recordNumber) const {
  return std::find(lockedRecords_.begin(), lockedRecords_.end(), recordNumber) !=
         lockedRecords_.end();
}

// The record is listed only once its range has been granted.
bool TableLocks::lockRecord(uint32_t recordNumber) {
  if (!lockRange(table_.lockLayout().record(recordNumber))) return false;
  lockedRecords_.push_back(recordNumber);
  return true;
}

bool TableLocks::lockFile() {
  if (!lockRange(table_.lockLayout().file())) return false;
  fileLocked_ = true;
  return true;
}

// A record not in the list is ignored, so no range is unlocked that was not taken here.
void TableLocks::unlockRecord(uint32_t recordNumber) {
  const auto it = std::find(lockedRecords_.begin(), lockedRecords_.end(), recordNumber);
  if (it == lockedRecords_.end()) return;
  unlockRange(table_.lockLayout().record(recordNumber));
  lockedRecords_.erase(it);
}

// The header lock is left as it is.
void TableLocks::unlockAll() {
  for (const uint32_t recordNumber : lockedRecords_) {
    unlockRange(table_.lockLayout().record(recordNumber));
  }
  lockedRecords_.clear();
  if (fileLocked_) {
    unlockRange(table_.lockLayout().file());
    fileLocked_ = false;
  }
}

// kLockWait makes this call wait until the lock is granted rather than fail at once.
bool TableLocks::lockHeader() {
  if (!FileLockLarge(table_.handle(), table_.lockLayout().header().offset, 1,
                     kLockExclusive | kLockWait)) {
    return false;
  }
  headerLocked_ = true;
  return true;
}

void TableLocks::unlockHeader() {
  unlockRange(table_.lockLayout().header());
  headerLocked_ = false;
}

}  // namespace vk
