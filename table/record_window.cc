/*
 * Reads the records of a table in exclusive use a run at a time and writes their held-back changes
 * in joined runs. attach names the file and record sizes; fill reads up to a window of records
 * with one call, or takes over the buffer a background read filled, then starts reading the next
 * run. Held records are written with one direct write (writeHeld, writeFirstHeld), or handed with
 * the whole buffer to the writing thread (startWritingHeld). That write must be waited for before
 * the file is read or another run is handed over. A run that failed there can be written record by
 * record, or taken back as the held run.
 */
#include "table/record_window.h"

#include <algorithm>
#include <cstring>

#include "table/dbf_format.h"

namespace vk {

namespace {

// One flag for the whole process, on until UseRecordWindow turns it off; as a function-local
// static it is set up on first use.
bool& WindowInUse() {
  static bool inUse = true;
  return inUse;
}

}  // namespace

void UseRecordWindow(bool use) { WindowInUse() = use; }

bool RecordWindowInUse() { return WindowInUse(); }

void RecordWindow::attach(FileHandle file, uint16_t headerLength, uint16_t recordLength) {
  // Detaching first stops any read or write still under way on a file attached before.
  detach();
  file_ = file;
  headerLength_ = headerLength;
  recordLength_ = recordLength;
}

void RecordWindow::detach() {
  reader_.stop();
  writer_.stop();
  writing_ = {};
  writingBase_ = writingCount_ = writingFirst_ = writingEnd_ = 0;
  file_ = kNoFile;
  headerLength_ = recordLength_ = 0;
  bytes_ = {};
  ahead_ = {};
  aheadFirst_ = first_ = count_ = heldFirst_ = heldEnd_ = 0;
  lastLoad_ = run_ = 0;
}

uint32_t RecordWindow::capacity() const {
  // Example: with 1000-byte records, 262144 / 1000 gives 262 records per fill; a record longer
  // than kBytes still gets one.
  return static_cast<uint32_t>(std::max<std::size_t>(1, kBytes / recordLength_));
}

bool RecordWindow::fill(uint32_t recordNumber, uint32_t lastRecord) {
  if (takeReadAhead(recordNumber)) {
    startReadAhead(lastRecord);
    return true;
  }
  if (bytes_.empty()) bytes_.resize(static_cast<std::size_t>(capacity()) * recordLength_);
  // Capped at the table's last record: a fill at record 995 of 1000 asks for 6 records.
  const uint32_t wanted = std::min(capacity(), lastRecord - recordNumber + 1);
  waitForWriting();  // the records asked for may be among those handed over
  const uint32_t got =
      FileReadAt(file_, bytes_.data(), wanted * recordLength_, offsetOf(recordNumber));
  first_ = recordNumber;
  // A short read keeps only whole records; zero means not even the first was read.
  count_ = got / recordLength_;
  if (count_ == 0) return false;
  startReadAhead(lastRecord);
  return true;
}

bool RecordWindow::takeReadAhead(uint32_t recordNumber) {
  if (!reader_.busy()) return false;
  const uint32_t got = reader_.finish();
  // A read ahead that began at another record, or got less than one record, is dropped, and fill
  // reads anew.
  if (aheadFirst_ != recordNumber || got < recordLength_) return false;
  // A swap, not a copy: the old window buffer becomes the next read-ahead target.
  bytes_.swap(ahead_);
  first_ = recordNumber;
  count_ = got / recordLength_;
  return true;
}

void RecordWindow::startReadAhead(uint32_t lastRecord) {
  forgetReadAhead();  // no read may go into the buffer while it is resized
  const uint32_t next = first_ + count_;
  // next < first_ catches first_ + count_ wrapping past the uint32 range.
  if (next > lastRecord || next < first_) return;
  const uint32_t wanted = std::min(capacity(), lastRecord - next + 1);
  ahead_.resize(static_cast<std::size_t>(capacity()) * recordLength_);
  if (reader_.start(file_, ahead_.data(), wanted * recordLength_, offsetOf(next))) {
    aheadFirst_ = next;
  }
}

void RecordWindow::forgetReadAhead() {
  if (reader_.busy()) (void)reader_.finish();
}

bool RecordWindow::writeHeld() { return writeHeldRecords(heldEnd_ - heldFirst_); }

bool RecordWindow::writeFirstHeld() { return writeHeldRecords(1); }

bool RecordWindow::writeHeldRecords(uint32_t count) {
  if (!hasHeld()) return true;
  const uint32_t size = count * recordLength_;
  // Example: with 3 held records of 100 bytes and 250 bytes written, heldFirst_ moves on by 2, the
  // third stays held, and false is returned.
  const uint32_t written = FileWriteAt(file_, record(heldFirst_), size, offsetOf(heldFirst_));
  // Records wholly written are done; the one cut short and those after it stay held.
  heldFirst_ += written / recordLength_;
  // With nothing left, the run is reset so that the next holdBack starts a new one at any record.
  if (!hasHeld()) heldFirst_ = heldEnd_ = 0;
  return written == size;
}

void RecordWindow::dropRecords() {
  forgetReadAhead();
  first_ = count_ = heldFirst_ = heldEnd_ = 0;
}

uint64_t RecordWindow::offsetOf(uint32_t recordNumber) const {
  return dbf::RecordOffset(headerLength_, recordLength_, recordNumber);
}

bool RecordWindow::startWritingHeld() {
  const uint32_t size = (heldEnd_ - heldFirst_) * recordLength_;
  if (!writer_.start(file_, record(heldFirst_), size, offsetOf(heldFirst_))) return false;
  // The bytes stay where the write reads them: the buffer changes owner only.
  bytes_.swap(writing_);
  writingBase_ = first_;
  writingCount_ = count_;
  writingFirst_ = heldFirst_;
  writingEnd_ = heldEnd_;
  // With the window emptied, nothing is held back into bytes the writing thread still reads;
  // writingBase_ and writingCount_ keep that window's layout for a retry or takeBackWriting.
  first_ = count_ = heldFirst_ = heldEnd_ = 0;
  return true;
}

void RecordWindow::waitForWriting() {
  if (!writer_.busy()) return;
  // Records wholly written are done; the one cut short and those after it stay handed over.
  writingFirst_ += writer_.finish() / recordLength_;
  if (!writing()) writingFirst_ = writingEnd_ = 0;
}

bool RecordWindow::finishWriting() {
  waitForWriting();
  return !writing();
}

bool RecordWindow::writeWritingOneByOne() {
  while (writing()) {
    const uint8_t* bytes =
        writing_.data() + static_cast<std::size_t>(writingFirst_ - writingBase_) * recordLength_;
    if (FileWriteAt(file_, bytes, recordLength_, offsetOf(writingFirst_)) != recordLength_) {
      return false;
    }
    ++writingFirst_;
  }
  writingFirst_ = writingEnd_ = 0;
  return true;
}

void RecordWindow::takeBackWriting() {
  forgetReadAhead();
  bytes_.swap(writing_);
  first_ = writingBase_;
  count_ = writingCount_;
  heldFirst_ = writingFirst_;
  heldEnd_ = writingEnd_;
  writingBase_ = writingCount_ = writingFirst_ = writingEnd_ = 0;
}

}  // namespace vk
