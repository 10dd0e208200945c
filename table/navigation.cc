// Moving in a table and the record buffer.
//
// The index layer's go-first, go-last and physical skip write the current
// record back and hand over to the base layer; the rest is the base layer's.
// Every go-to writes a changed record back first, so a record is written once
// when the area leaves it, and a record only read is never written.
//
// In exclusive use a record may be written back into the read-ahead window
// and reach the file with the records around it (record_window.h): a go-to
// out of the window writes them, and so do commit and close. Shared use reads
// and writes every record on its own, as other processes must see it.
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
  if (!window_.holds(recordNumber) && !WriteHeldRecords()) return false;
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

bool WorkArea::loadRecord() {
  if (eof_) {
    bufferValid_ = true;
    return true;
  }
  if (recordNumber_ > recordCount_) {
    recountIfShared();
    if (recordNumber_ > recordCount_) {
      // Another process shortened the table under us: the position is now
      // past the end, and the buffer must not show the old bytes as a record.
      BlankRecord();
      positioned_ = false;
      deleted_ = false;
      encryptedMark_ = false;
      bufferValid_ = true;
      eof_ = true;
      return true;
    }
  }
  if (!ReadRecordBytes()) return false;
  positioned_ = true;
  bufferValid_ = true;
  const uint8_t flag = record_[0];
  encryptedMark_ = dbf::FlagHasEncryptedMark(flag);
  deleted_ = dbf::FlagMeansDeleted(flag);
  return true;
}

bool WorkArea::ReadRecordBytes() {
  if (!shared_) {
    const bool readAhead = window_.noteLoad(recordNumber_);
    // The window is refilled only when nothing is held back in it.
    if (readAhead && !window_.holds(recordNumber_) && WriteHeldRecords()) {
      (void)window_.fill(recordNumber_, recordCount_);
    }
    if (window_.holds(recordNumber_)) {
      std::memcpy(record_.data(), window_.record(recordNumber_), recordLength_);
      return true;
    }
  }
  const uint32_t got = FileReadAt(tableFile_, record_.data(), recordLength_,
                                  RecordOffset(recordNumber_));
  if (got == recordLength_) return true;
  Error error = MakeAreaError(area_errors::kReadError, area_errors::kReadErrorSub, tableFileName_,
                              LastFileError(), 0);
  (void)raiseAreaError(*this, error);
  return false;
}

bool WorkArea::WriteRecordBytes() {
  // The records read ahead may include this one, as it was.
  if (!shared_) window_.forgetReadAhead();
  const uint32_t written = FileWriteAt(tableFile_, record_.data(), recordLength_,
                                       RecordOffset(recordNumber_));
  if (written == recordLength_) return true;
  Error error = MakeAreaError(area_errors::kWriteError, area_errors::kWriteErrorSub,
                              tableFileName_, LastFileError(), 0);
  (void)raiseAreaError(*this, error);
  return false;
}

bool WorkArea::MarkRecordChanged() {
  if (readOnly_) {
    Error error = MakeAreaError(area_errors::kWriteNotAllowed, area_errors::kWriteNotAllowedSub,
                                "", 0, 0);
    (void)raiseAreaError(*this, error);
    return false;
  }
  if (shared_ && !fileLocked_ &&
      std::find(lockedRecords_.begin(), lockedRecords_.end(), recordNumber_) ==
          lockedRecords_.end()) {
    Error error =
        MakeAreaError(area_errors::kLockRequired, area_errors::kLockRequiredSub, "", 0, 0);
    (void)raiseAreaError(*this, error);
    return false;
  }
  recordChanged_ = true;
  return true;
}

bool WorkArea::writeBackChanged() {
  if (!writeChangedRecord()) return false;
  recordChanged_ = false;
  dataWritten_ = true;
  if (appending_) {
    headerUpdateNeeded_ = true;
    appending_ = false;
  }
  if (shared_ && headerUpdateNeeded_) (void)WriteHeader();
  return true;
}

// A record the window holds is held back there; any other is written at once,
// after the held ones, so that the file receives records in the order the
// area left them.
bool WorkArea::writeChangedRecord() {
  if (!shared_ && window_.holds(recordNumber_)) {
    if (window_.holdBack(recordNumber_, record_.data())) return true;
    // Not next to the held run: that run goes first, then this record starts another.
    return WriteHeldRecords() && window_.holdBack(recordNumber_, record_.data());
  }
  return WriteHeldRecords() && WriteRecordBytes();
}

bool WorkArea::writeHeld() {
  const uint64_t held = window_.heldBytes();
  const bool written = window_.writeHeld();
  flusher_.noteWritten(held - window_.heldBytes());
  return written;
}

bool WorkArea::WriteHeldRecords() {
  if (!window_.hasHeld()) return true;
  const bool written = writeHeld();
  const uint16_t osCode = LastFileError();
  dataWritten_ = true;
  if (written) return true;
  // As after a failed write-back, the area stays on its record: if that one
  // is among those not written, it is changed again.
  if (positioned_ && bufferValid_ && window_.isHeld(recordNumber_)) recordChanged_ = true;
  Error error = MakeAreaError(area_errors::kWriteError, area_errors::kWriteErrorSub,
                              tableFileName_, osCode, 0);
  (void)raiseAreaError(*this, error);
  return false;
}

void WorkArea::WriteHeldRecordsQuietly() {
  // After a failed write the records wait for the next move, commit or close,
  // which report the failure if it happens again.
  if (!window_.hasHeld() || window_.writeFailed()) return;
  (void)writeHeld();
  dataWritten_ = true;
}

bool WorkArea::Delete() { return setDeleted(true); }

bool WorkArea::Recall() { return setDeleted(false); }

bool WorkArea::setDeleted(bool deleted) {
  if (!LoadRecord()) return false;
  if (!positioned_) return true;
  if (!recordChanged_ && !MarkRecordChanged()) return false;
  if (encryptedMark_) {
    record_[0] = deleted ? 'D' : 'E';
  } else {
    record_[0] = deleted ? '*' : ' ';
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
