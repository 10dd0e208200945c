// The records held back in the read-ahead window on their way to the file
// (exclusive use; record_window.h), and the window's start and end.
//
// A go-to out of the window writes them, or hands them to the writing
// thread when the area goes on right after the window; commit, close, a memo
// text and anything that shows or ends the run write them first.
#include <cstring>

#include "error/proc_chain.h"
#include "fs/file_access.h"
#include "table/area_error.h"
#include "table/record_cursor.h"

namespace vk {

bool RecordCursor::WriteHeldRecords() {
  if (!finishWritingHeld()) return false;
  if (!window_.hasHeld()) return true;
  table_.writes().note();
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

bool RecordCursor::writeHeld(bool firstOnly) {
  ++recordWrites_;
  const uint64_t held = window_.heldBytes();
  const bool written = firstOnly ? window_.writeFirstHeld() : window_.writeHeld();
  flusher_.noteWritten(held - window_.heldBytes());
  return written;
}

// Handed over only when a record follows, so that a failure the writing
// thread met is raised at a later move of the same run, where the area can be
// put back on the failed record as if it had never left it; the move that
// ends the run writes here. Out of line, as it is taken once per window.
[[gnu::noinline]] bool RecordCursor::leaveWindow(uint32_t recordNumber) {
  if (!window_.hasHeld() || !window_.endsBefore(recordNumber) || recordNumber > table_.recordCount()) {
    return WriteHeldRecords();
  }
  if (!finishWritingHeld()) return false;
  const uint64_t held = window_.heldBytes();
  if (!window_.startWritingHeld()) return WriteHeldRecords();  // no thread: written here
  ++recordWrites_;
  table_.writes().note();
  flusher_.noteWritten(held);
  writingChain_ = heldChain_;
  return true;
}

bool RecordCursor::finishWritingHeld() {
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

bool RecordCursor::failHeldWrite(uint16_t osCode) {
  rollBackToFirstHeld();
  const ReplacedProcChain asWrittenBack(heldChain_);
  return raiseFileWriteError(driver_, table_.name(), osCode);
}

// The area stands again where the failed write-back left it: on the record,
// changed, with the bytes it was given back with. The records after it, and
// all the area did to them, are forgotten: the file still holds them as they
// were, and they are read again from there.
void RecordCursor::rollBackToFirstHeld() {
  const uint32_t failed = window_.firstHeld();
  std::memcpy(record_.data(), window_.record(failed), table_.recordLength());
  useOwnRecordBytes();
  window_.dropRecords();
  recordNumber_ = failed;
  recordChanged_ = true;
  eof_ = false;
  bof_ = false;
  noteLoaded();
}

void RecordCursor::WriteHeldRecordsQuietly() {
  // Records after one that cannot be written stay out of the file.
  if (!window_.finishWriting() && !window_.writeWritingOneByOne()) return;
  if (!window_.hasHeld()) return;
  (void)writeHeld();
  table_.writes().note();
}

void RecordCursor::startRecords(bool flush) {
  record_.assign(table_.recordLength(), ' ');
  useOwnRecordBytes();
  inHandWritten_ = {};
  bufferValid_ = false;
  markedInPlace_ = !table_.shared() && !table_.readOnly();
  if (!table_.shared()) {
    windowInUse_ = RecordWindowInUse();
    if (windowInUse_) window_.attach(table_.handle(), table_.headerLength(), table_.recordLength());
    if (!table_.readOnly() && flush) flusher_.attach(table_.handle());
  }
}

void RecordCursor::stopRecords() {
  // With flushing turned off since the open, a background failure goes
  // unreported, as any write that was never flushed.
  flusher_.detach();
  window_.detach();
  windowInUse_ = false;
  markedInPlace_ = false;
  useOwnRecordBytes();  // the window's bytes are gone
}

void RecordCursor::releaseRecord() {
  record_.clear();
  record_.shrink_to_fit();
  useOwnRecordBytes();
}

}  // namespace vk
