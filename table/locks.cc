// The byte-range locks of shared use. Record and file locks are tried once;
// the header lock waits until it is granted. Exclusive use never touches them.
#include <algorithm>

#include "table/work_area.h"

namespace vk {

LockLayout WorkArea::lockLayout() const {
  return LockLayout{lockScheme_, productionIndex_, headerLength_, recordLength_};
}

bool WorkArea::lockRange(LockRange range) {
  return FileLockLarge(tableFile_, range.offset, range.length, kLockExclusive);
}

void WorkArea::unlockRange(LockRange range) {
  (void)FileLockLarge(tableFile_, range.offset, range.length, kUnlock);
}

void WorkArea::afterLock() {
  // What this process sees of the record may be stale until it holds the lock.
  if (recordChanged_) return;
  if (positioned_) {
    bufferValid_ = false;
  } else {
    (void)GotoRecord(recordNumber_);
  }
}

bool WorkArea::LockRecord(uint32_t recordNumber, bool keepOtherLocks) {
  if (!shared_ || fileLocked_) return true;
  if (std::find(lockedRecords_.begin(), lockedRecords_.end(), recordNumber) !=
      lockedRecords_.end()) {
    return true;
  }
  if (!keepOtherLocks) UnlockAll();
  if (!lockRange(lockLayout().record(recordNumber))) return false;
  lockedRecords_.push_back(recordNumber);
  afterLock();
  return true;
}

bool WorkArea::LockFile() {
  if (!shared_ || fileLocked_) return true;
  UnlockAll();
  if (!lockRange(lockLayout().file())) return false;
  fileLocked_ = true;
  afterLock();
  return true;
}

void WorkArea::UnlockRecord(uint32_t recordNumber) {
  if (!shared_) return;
  const auto it = std::find(lockedRecords_.begin(), lockedRecords_.end(), recordNumber);
  if (it == lockedRecords_.end()) return;
  (void)WriteBack();
  unlockRange(lockLayout().record(recordNumber));
  lockedRecords_.erase(it);
}

void WorkArea::UnlockAll() {
  if (!shared_) return;
  (void)WriteBack();
  for (const uint32_t recordNumber : lockedRecords_) {
    unlockRange(lockLayout().record(recordNumber));
  }
  lockedRecords_.clear();
  if (fileLocked_) {
    unlockRange(lockLayout().file());
    fileLocked_ = false;
  }
}

bool WorkArea::lockHeader() {
  if (!FileLockLarge(tableFile_, lockLayout().header().offset, 1, kLockExclusive | kLockWait)) {
    return false;
  }
  headerLocked_ = true;
  return true;
}

void WorkArea::unlockHeader() {
  unlockRange(lockLayout().header());
  headerLocked_ = false;
}

}  // namespace vk
