// Moving in a table, and the deletion flag and appending of records.
//
// The index layer's go-first, go-last and physical skip write the current
// record back and hand over to the base layer; the rest is the base layer's.
// Every go-to writes a changed record back first (write_back.cc), so a
// record is written once when the area leaves it, and a record only read is
// never written.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/record_cursor.h"

namespace vk {

// Inline into the moves of this file, above all the skip of one record.
[[gnu::always_inline]] inline bool RecordCursor::moveTo(uint32_t recordNumber) {
  if (!WriteBack()) return false;
  // A record the window holds is one of the table's: the window is filled in
  // exclusive use only, with records the table had, and the table does not
  // shrink there.
  if (window_.holds(recordNumber)) {
    standOn(recordNumber);
    return true;
  }
  return gotoOutsideWindow(recordNumber);
}

bool RecordCursor::GotoRecord(uint32_t recordNumber) { return moveTo(recordNumber); }

// Out of line, as it is taken once per window, and for records read on their own.
[[gnu::noinline]] bool RecordCursor::gotoOutsideWindow(uint32_t recordNumber) {
  if (!leaveWindow(recordNumber)) return false;
  if (table_.shared() && recordNumber > table_.recordCount()) table_.recount();
  if (recordNumber >= 1 && recordNumber <= table_.recordCount()) {
    standOn(recordNumber);
  } else {
    recordNumber_ = table_.recordCount() + 1;
    bof_ = true;
    standPastEnd();
  }
  return true;
}

bool RecordCursor::GotoFirst() {
  // Index layer: no order is open, so only the write-back is its own.
  if (indexLayer_ && !WriteBack()) return false;
  return baseGotoFirst();
}

bool RecordCursor::baseGotoFirst() {
  top_ = true;
  bottom_ = false;
  if (!GotoRecord(1)) return false;
  return SkipHidden(+1);
}

bool RecordCursor::GotoLast() {
  if (indexLayer_ && !WriteBack()) return false;
  return baseGotoLast();
}

bool RecordCursor::baseGotoLast() {
  if (!WriteBack()) return false;
  table_.recountIfShared();
  top_ = false;
  bottom_ = true;
  if (!GotoRecord(table_.recordCount())) return false;
  return SkipHidden(-1);
}

bool RecordCursor::Skip(int32_t count) {
  top_ = false;
  bottom_ = false;
  if (count == 0 || settings_.Deleted) return hiddenAwareSkip(count);
  if (!skipPhysicalSteps(count)) return false;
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

bool RecordCursor::hiddenAwareSkip(int32_t count) {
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

bool RecordCursor::SkipPhysical(int32_t count) { return skipPhysicalSteps(count); }

[[gnu::always_inline]] inline bool RecordCursor::skipPhysicalSteps(int32_t count) {
  if (indexLayer_ && !WriteBack()) return false;
  return baseSkipPhysical(count);
}

[[gnu::always_inline]] inline bool RecordCursor::baseSkipPhysical(int32_t count) {
  if (count != 0) {
    // Unsigned on purpose: a move below record 1 wraps past the count and
    // lands on the blank record.
    return moveTo(recordNumber_ + static_cast<uint32_t>(count));
  }
  // Writes a changed record back and makes the next access read it again.
  const bool bof = bof_;
  const bool eof = eof_;
  if (!GotoRecord(recordNumber_)) return false;
  bof_ = bof;
  eof_ = eof;
  return true;
}

bool RecordCursor::SkipHidden(int direction) {
  if (!settings_.Deleted) return true;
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

bool RecordCursor::Delete() { return setDeleted(true); }

bool RecordCursor::Recall() { return setDeleted(false); }

bool RecordCursor::setDeleted(bool deleted) {
  if (!LoadRecord()) return false;
  if (!positioned_) return true;
  if (!recordChanged_ && !MarkRecordChanged()) return false;
  if (encryptedMark_) {
    recordBytes_[0] = deleted ? 'D' : 'E';
  } else {
    recordBytes_[0] = deleted ? '*' : ' ';
  }
  deleted_ = deleted;
  flagSettled_ = false;
  return true;
}

bool RecordCursor::Append() {
  if (table_.readOnly()) {
    Error error = MakeAreaError(area_errors::kWriteNotAllowed, area_errors::kWriteNotAllowedSub,
                                "", 0, 0);
    (void)raiseAreaError(driver_, error);
    return false;
  }
  if (!WriteBack()) return false;
  if (table_.shared()) {
    if (!locks_.lockHeader()) return false;
    table_.recount();
  }
  table_.addRecord();
  recordNumber_ = table_.recordCount();
  BlankRecord();
  positioned_ = true;
  bufferValid_ = true;
  bof_ = false;
  eof_ = false;
  deleted_ = false;
  flagSettled_ = false;
  encryptedMark_ = false;
  appending_ = true;
  recordChanged_ = true;
  if (!table_.shared()) return true;
  // In shared use the new record goes to the file at once, so that other
  // processes count it, while the header lock keeps them from appending too.
  (void)locks_.lockRecord(recordNumber_);
  const bool written = WriteBack();
  locks_.unlockHeader();
  return written;
}

}  // namespace vk
