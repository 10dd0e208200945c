// The record buffer: loading the current record, marking it changed, and
// writing it back.
//
// In exclusive use a record may be written back into the read-ahead window
// and reach the file with the records around it (record_window.h): a go-to
// out of the window writes them, and so do commit and close. Shared use reads
// and writes every record on its own, as other processes must see it.
#include <cstring>

#include "error/proc_chain.h"
#include "fs/file_access.h"
#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/work_area.h"

namespace vk {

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
  const uint8_t flag = recordBytes_[0];
  encryptedMark_ = dbf::FlagHasEncryptedMark(flag);
  deleted_ = dbf::FlagMeansDeleted(flag);
  return true;
}

bool WorkArea::ReadRecordBytes() {
  if (windowInUse_) {
    const bool readAhead = window_.noteLoad(recordNumber_);
    // The window is refilled only when nothing is held back in it; a run
    // handed to the writing thread may still be under way.
    if (readAhead && !window_.holds(recordNumber_)) {
      if (window_.hasHeld() && !WriteHeldRecords()) return false;
      (void)window_.fill(recordNumber_, recordCount_);
    }
    if (window_.holds(recordNumber_)) {
      if (window_.isHeld(recordNumber_)) {
        std::memcpy(record_.data(), window_.record(recordNumber_), recordLength_);
        useOwnRecordBytes();
      } else {
        recordBytes_ = window_.record(recordNumber_);
      }
      return true;
    }
  }
  return readRecordAlone();
}

// Out of line, as it is not taken record after record in a window.
[[gnu::noinline]] bool WorkArea::readRecordAlone() {
  useOwnRecordBytes();
  window_.waitForWriting();  // the record may be among those handed over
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
  window_.forgetReadAhead();
  ++recordWrites_;
  const uint32_t written = FileWriteAt(tableFile_, recordBytes_, recordLength_,
                                       RecordOffset(recordNumber_));
  if (written == recordLength_) return true;
  return raiseFileWriteError(tableFileName_, LastFileError());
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
  dataWrites_.note();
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
  if (windowInUse_ && window_.holds(recordNumber_)) return holdBackRecord();
  return WriteHeldRecords() && WriteRecordBytes();
}

bool WorkArea::holdBackRecord() {
  // The records of a held run were written back under one chain of calls,
  // so that a failure found when they are written is raised as theirs.
  if (window_.hasHeld() && !Procs().is(heldChain_) && !WriteHeldRecords()) return false;
  if (!window_.holdBack(recordNumber_, recordBytes_)) {
    // Not next to the held run: that run goes first, then this record starts another.
    if (!WriteHeldRecords() || !window_.holdBack(recordNumber_, recordBytes_)) return false;
  }
  if (window_.firstHeld() == recordNumber_) heldChain_ = Procs().levels();
  return true;
}

bool WorkArea::writeRecordInHand() {
  if (inHandOnFile()) return true;
  if (!writeChangedRecord() || !WriteHeldRecords()) return false;
  dataWrites_.note();
  if (!shared_) {
    inHandWritten_.number = recordNumber_;
    inHandWritten_.writes = recordWrites_;
    inHandWritten_.bytes.assign(recordBytes_, recordBytes_ + recordLength_);
  }
  return true;
}

// In exclusive use, the file holds what writeRecordInHand wrote as long as no
// record has been written or held back since.
bool WorkArea::inHandOnFile() const {
  return !shared_ && inHandWritten_.number == recordNumber_ &&
         inHandWritten_.writes == recordWrites_ && !window_.hasHeld() &&
         std::memcmp(inHandWritten_.bytes.data(), recordBytes_, recordLength_) == 0;
}

bool WorkArea::writeHeld(bool firstOnly) {
  ++recordWrites_;
  const uint64_t held = window_.heldBytes();
  const bool written = firstOnly ? window_.writeFirstHeld() : window_.writeHeld();
  flusher_.noteWritten(held - window_.heldBytes());
  return written;
}

bool WorkArea::WriteHeldRecords() {
  if (!finishWritingHeld()) return false;
  if (!window_.hasHeld()) return true;
  dataWrites_.note();
  if (writeHeld()) return true;
  // One at a time from the first record not written, so that the failure is
  // the one that record's own write-back meets; one the joined write alone
  // met is no failure.
  while (window_.hasHeld()) {
    if (!writeHeld(/*firstOnly=*/true)) break;
  }
  if (!window_.hasHeld()) return true;
  return failHeldWrite(LastFileError());
}

// Handed over only when a record follows, so that a failure the writing
// thread met is raised at a later move of the same run, where the area can be
// put back on the failed record as if it had never left it; the move that
// ends the run writes here. Out of line, as it is taken once per window.
[[gnu::noinline]] bool WorkArea::leaveWindow(uint32_t recordNumber) {
  if (!window_.hasHeld() || !window_.endsBefore(recordNumber) || recordNumber > recordCount_) {
    return WriteHeldRecords();
  }
  if (!finishWritingHeld()) return false;
  const uint64_t held = window_.heldBytes();
  if (!window_.startWritingHeld()) return WriteHeldRecords();  // no thread: written here
  ++recordWrites_;
  dataWrites_.note();
  flusher_.noteWritten(held);
  writingChain_ = heldChain_;
  return true;
}

bool WorkArea::finishWritingHeld() {
  if (window_.finishWriting()) return true;
  // As for a joined write that fails here: one at a time from the first
  // record not written.
  ++recordWrites_;
  if (window_.writeWritingOneByOne()) return true;
  const uint16_t osCode = LastFileError();
  // What the area did after that record is forgotten, as it would not have
  // got there.
  window_.takeBackWriting();
  heldChain_ = writingChain_;
  return failHeldWrite(osCode);
}

bool WorkArea::failHeldWrite(uint16_t osCode) {
  rollBackToFirstHeld();
  const ReplacedProcChain asWrittenBack(heldChain_);
  return raiseFileWriteError(tableFileName_, osCode);
}

// The area stands again where the failed write-back left it: on the record,
// changed, with the bytes it was given back with. The records after it, and
// all the area did to them, are forgotten: the file still holds them as they
// were, and they are read again from there.
void WorkArea::rollBackToFirstHeld() {
  const uint32_t failed = window_.firstHeld();
  std::memcpy(record_.data(), window_.record(failed), recordLength_);
  useOwnRecordBytes();
  window_.dropRecords();
  recordNumber_ = failed;
  positioned_ = true;
  bufferValid_ = true;
  recordChanged_ = true;
  eof_ = false;
  bof_ = false;
  encryptedMark_ = dbf::FlagHasEncryptedMark(record_[0]);
  deleted_ = dbf::FlagMeansDeleted(record_[0]);
}

void WorkArea::WriteHeldRecordsQuietly() {
  // Records after one that cannot be written stay out of the file.
  if (!window_.finishWriting() && !window_.writeWritingOneByOne()) return;
  if (!window_.hasHeld()) return;
  (void)writeHeld();
  dataWrites_.note();
}

}  // namespace vk
