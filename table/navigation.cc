// Moving in a table, and the deletion flag and appending of records.
//
// The index layer's go-first, go-last and physical skip write the current
// record back and hand over to the base layer; the rest is the base layer's.
// Every go-to writes a changed record back first (record_buffer.cc), so a
// record is written once when the area leaves it, and a record only read is
// never written.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"
#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/work_area.h"

namespace vk {

void WorkArea::recountIfShared() {
  if (shared_) recordCount_ = ComputeRecordCount();
}

bool WorkArea::GotoRecord(uint32_t recordNumber) {
  if (!WriteBack()) return false;
  if (!window_.holds(recordNumber) && !leaveWindow(recordNumber)) return false;
  if (shared_ && recordNumber > recordCount_) recordCount_ = ComputeRecordCount();
  if (recordNumber >= 1 && recordNumber <= recordCount_) {
    recordNumber_ = recordNumber;
    bufferValid_ = false;
    eof_ = false;
    bof_ = false;
    positioned_ = true;
  } else {
    recordNumber_ = recordCount_ + 1;
    bufferValid_ = true;
    eof_ = true;
    bof_ = true;
    deleted_ = false;
    encryptedMark_ = false;
    positioned_ = false;
    BlankRecord();
  }
  return true;
}

bool WorkArea::GotoFirst() {
  // Index layer: no order is open, so only the write-back is its own.
  if (driver_.has(DriverLayer::Index) && !WriteBack()) return false;
  return baseGotoFirst();
}

bool WorkArea::baseGotoFirst() {
  top_ = true;
  bottom_ = false;
  if (!GotoRecord(1)) return false;
  return SkipHidden(+1);
}

bool WorkArea::GotoLast() {
  if (driver_.has(DriverLayer::Index) && !WriteBack()) return false;
  return baseGotoLast();
}

bool WorkArea::baseGotoLast() {
  if (!WriteBack()) return false;
  recountIfShared();
  top_ = false;
  bottom_ = true;
  if (!GotoRecord(recordCount_)) return false;
  return SkipHidden(-1);
}

bool WorkArea::Skip(int32_t count) {
  top_ = false;
  bottom_ = false;
  if (count == 0 || TheSettings().Deleted) return hiddenAwareSkip(count);
  if (!SkipPhysical(count)) return false;
  bool ok = true;
  if (count < 0 && bof_) {
    // A backward skip past the first record stays on the first one, with BOF.
    ok = GotoFirst();
    bof_ = true;
  }
  if (count < 0) {
    eof_ = false;
  } else {
    bof_ = false;
  }
  return ok;
}

bool WorkArea::hiddenAwareSkip(int32_t count) {
  if (count == 0) return SkipPhysical(0);
  const int direction = count > 0 ? +1 : -1;
  const int64_t steps = std::llabs(static_cast<int64_t>(count));
  for (int64_t i = 0; i < steps; ++i) {
    if (!SkipPhysical(direction) || !SkipHidden(direction)) return false;
    if (bof_ || eof_) break;
  }
  if (direction < 0) {
    eof_ = false;
  } else {
    bof_ = false;
  }
  return true;
}

bool WorkArea::SkipPhysical(int32_t count) {
  if (driver_.has(DriverLayer::Index) && !WriteBack()) return false;
  return baseSkipPhysical(count);
}

bool WorkArea::baseSkipPhysical(int32_t count) {
  if (count != 0) {
    // Unsigned on purpose: a move below record 1 wraps past the count and
    // lands on the blank record.
    return GotoRecord(recordNumber_ + static_cast<uint32_t>(count));
  }
  // Writes a changed record back and makes the next access read it again.
  const bool bof = bof_;
  const bool eof = eof_;
  if (!GotoRecord(recordNumber_)) return false;
  bof_ = bof;
  eof_ = eof;
  return true;
}

bool WorkArea::SkipHidden(int direction) {
  if (!TheSettings().Deleted) return true;
  while (!bof_ && !eof_) {
    if (!LoadRecord()) return false;
    if (!deleted_) break;
    if (!SkipPhysical(direction)) return false;
  }
  if (bof_ && direction < 0) {
    if (bottom_) return GotoRecord(0);
    const bool ok = GotoFirst();
    bof_ = true;
    return ok;
  }
  return true;
}

bool WorkArea::Delete() { return setDeleted(true); }

bool WorkArea::Recall() { return setDeleted(false); }

bool WorkArea::setDeleted(bool deleted) {
  if (!LoadRecord()) return false;
  if (!positioned_) return true;
  if (!recordChanged_ && !MarkRecordChanged()) return false;
  if (encryptedMark_) {
    recordBytes_[0] = deleted ? 'D' : 'E';
  } else {
    recordBytes_[0] = deleted ? '*' : ' ';
  }
  deleted_ = deleted;
  return true;
}

bool WorkArea::Append() {
  if (readOnly_) {
    Error error = MakeAreaError(area_errors::kWriteNotAllowed, area_errors::kWriteNotAllowedSub,
                                "", 0, 0);
    (void)raiseAreaError(*this, error);
    return false;
  }
  if (!WriteBack()) return false;
  if (shared_) {
    if (!lockHeader()) return false;
    recordCount_ = ComputeRecordCount();
  }
  ++recordCount_;
  recordNumber_ = recordCount_;
  BlankRecord();
  positioned_ = true;
  bufferValid_ = true;
  bof_ = false;
  eof_ = false;
  deleted_ = false;
  encryptedMark_ = false;
  appending_ = true;
  recordChanged_ = true;
  if (!shared_) return true;
  // In shared use the new record goes to the file at once, so that other
  // processes count it, while the header lock keeps them from appending too.
  if (lockRange(lockLayout().record(recordNumber_))) lockedRecords_.push_back(recordNumber_);
  const bool written = WriteBack();
  unlockHeader();
  return written;
}

}  // namespace vk
