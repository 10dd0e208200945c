// The locks of shared use as the work area takes and gives them up: a lock
// newly held makes the record be read again, and giving up a record's lock
// writes the record back first. The byte ranges are TableLocks'.
#include "table/work_area.h"

namespace vk {

bool WorkArea::LockRecord(uint32_t recordNumber, bool keepOtherLocks) {
  if (!table_.shared() || locks_.fileLocked()) return true;
  if (locks_.recordLocked(recordNumber)) return true;
  if (!keepOtherLocks) UnlockAll();
  if (!locks_.lockRecord(recordNumber)) return false;
  cursor_.afterLock();
  return true;
}

bool WorkArea::LockFile() {
  if (!table_.shared() || locks_.fileLocked()) return true;
  UnlockAll();
  if (!locks_.lockFile()) return false;
  cursor_.afterLock();
  return true;
}

void WorkArea::UnlockRecord(uint32_t recordNumber) {
  if (!table_.shared() || !locks_.recordLocked(recordNumber)) return;
  (void)cursor_.WriteBack();
  locks_.unlockRecord(recordNumber);
}

void WorkArea::UnlockAll() {
  if (!table_.shared()) return;
  (void)cursor_.WriteBack();
  locks_.unlockAll();
}

}  // namespace vk
