// Loading the current record into the record buffer, and marking it changed
// before its first store.
//
// In exclusive use a table read in order is read from the read-ahead window
// (record_window.h), whose own bytes are the record buffer; a record read
// here and there, and every record in shared use, is read on its own.
#include <cstring>

#include "fs/file_access.h"
#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/record_cursor.h"

namespace vk {

bool RecordCursor::loadRecord() {
  // Record after record in a window: the window's own bytes are the record.
  // A record the window holds is one of the table's (GotoRecord).
  if (!eof_ && window_.holds(recordNumber_)) {
    (void)window_.noteLoad(recordNumber_);
    takeFromWindow();
    noteLoaded();
    return true;
  }
  return loadRecordElsewhere();
}

// Out of line, as it is taken once per window, on the blank record, and for
// records read on their own.
[[gnu::noinline]] bool RecordCursor::loadRecordElsewhere() {
  if (eof_) {
    bufferValid_ = true;
    return true;
  }
  if (recordNumber_ > table_.recordCount()) {
    table_.recountIfShared();
    if (recordNumber_ > table_.recordCount()) {
      // Another process shortened the table under us: the position is now
      // past the end, and the buffer must not show the old bytes as a record.
      standPastEnd();
      return true;
    }
  }
  if (!ReadRecordBytes()) return false;
  noteLoaded();
  return true;
}

void RecordCursor::noteLoaded() {
  positioned_ = true;
  bufferValid_ = true;
  const uint8_t flag = recordBytes_[0];
  if (flag == ' ') {  // nearly every record: neither deleted nor marked
    encryptedMark_ = false;
    deleted_ = false;
    flagSettled_ = true;
    return;
  }
  encryptedMark_ = dbf::FlagHasEncryptedMark(flag);
  deleted_ = dbf::FlagMeansDeleted(flag);
  flagSettled_ = false;
}

// A record held back is copied, so that its held bytes stay as they were
// written back while it changes again.
[[gnu::noinline]] void RecordCursor::copyHeldRecord() {
  std::memcpy(record_.data(), window_.record(recordNumber_), table_.recordLength());
  useOwnRecordBytes();
}

bool RecordCursor::ReadRecordBytes() {
  if (windowInUse_) {
    const bool readAhead = window_.noteLoad(recordNumber_);
    // The window is refilled only when nothing is held back in it; a run
    // handed to the writing thread may still be under way.
    if (readAhead && !window_.holds(recordNumber_)) {
      if (window_.hasHeld() && !WriteHeldRecords()) return false;
      (void)window_.fill(recordNumber_, table_.recordCount());
    }
    if (window_.holds(recordNumber_)) {
      takeFromWindow();
      return true;
    }
  }
  return readRecordAlone();
}

// Out of line, as it is not taken record after record in a window.
[[gnu::noinline]] bool RecordCursor::readRecordAlone() {
  useOwnRecordBytes();
  window_.waitForWriting();  // the record may be among those handed over
  const uint32_t got = FileReadAt(table_.handle(), record_.data(), table_.recordLength(),
                                  table_.RecordOffset(recordNumber_));
  if (got == table_.recordLength()) return true;
  Error error = MakeAreaError(area_errors::kReadError, area_errors::kReadErrorSub, table_.name(),
                              LastFileError(), 0);
  (void)raiseAreaError(driver_, error);
  return false;
}

bool RecordCursor::MarkRecordChanged() {
  if (table_.readOnly()) {
    Error error = MakeAreaError(area_errors::kWriteNotAllowed, area_errors::kWriteNotAllowedSub,
                                "", 0, 0);
    (void)raiseAreaError(driver_, error);
    return false;
  }
  if (table_.shared() && !locks_.fileLocked() && !locks_.recordLocked(recordNumber_)) {
    Error error =
        MakeAreaError(area_errors::kLockRequired, area_errors::kLockRequiredSub, "", 0, 0);
    (void)raiseAreaError(driver_, error);
    return false;
  }
  recordChanged_ = true;
  return true;
}

uint32_t RecordCursor::recordCount() {
  table_.recountIfShared();
  return table_.recordCount();
}

void RecordCursor::BlankRecord() {
  dbf::FillBlankRecord(table_.fields(), record_);
  useOwnRecordBytes();
}

void RecordCursor::standPastEnd() {
  BlankRecord();
  bufferValid_ = true;
  eof_ = true;
  positioned_ = false;
  deleted_ = false;
  encryptedMark_ = false;
  flagSettled_ = false;
}

void RecordCursor::afterLock() {
  // What this process sees of the record may be stale until it holds the lock.
  if (recordChanged_) return;
  if (positioned_) {
    bufferValid_ = false;
  } else {
    (void)GotoRecord(recordNumber_);
  }
}

}  // namespace vk
