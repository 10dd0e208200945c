#include "table/record_window.h"

#include <algorithm>
#include <cstring>

#include "table/dbf_format.h"

namespace vk {

void RecordWindow::attach(FileHandle file, uint16_t headerLength, uint16_t recordLength) {
  detach();
  file_ = file;
  headerLength_ = headerLength;
  recordLength_ = recordLength;
}

void RecordWindow::detach() {
  *this = RecordWindow();
}

bool RecordWindow::noteLoad(uint32_t recordNumber) {
  run_ = lastLoad_ != 0 && recordNumber == lastLoad_ + 1 ? run_ + 1 : 0;
  lastLoad_ = recordNumber;
  return run_ >= kRunBeforeReadAhead;
}

bool RecordWindow::fill(uint32_t recordNumber, uint32_t lastRecord) {
  const uint32_t capacity =
      static_cast<uint32_t>(std::max<std::size_t>(1, kBytes / recordLength_));
  if (bytes_.empty()) bytes_.resize(static_cast<std::size_t>(capacity) * recordLength_);
  const uint32_t wanted = std::min(capacity, lastRecord - recordNumber + 1);
  const uint32_t got = FileReadAt(file_, bytes_.data(), wanted * recordLength_,
                                  dbf::RecordOffset(headerLength_, recordLength_, recordNumber));
  first_ = recordNumber;
  count_ = got / recordLength_;
  return count_ > 0;
}

bool RecordWindow::holdBack(uint32_t recordNumber, const uint8_t* bytes) {
  if (!holds(recordNumber)) return false;
  if (hasHeld() && (recordNumber < heldFirst_ || recordNumber > heldEnd_)) return false;
  std::memcpy(bytes_.data() + static_cast<std::size_t>(recordNumber - first_) * recordLength_,
              bytes, recordLength_);
  if (!hasHeld()) heldFirst_ = recordNumber;
  heldEnd_ = std::max(heldEnd_, recordNumber + 1);
  return true;
}

bool RecordWindow::writeHeld() {
  if (!hasHeld()) return true;
  const uint32_t size = (heldEnd_ - heldFirst_) * recordLength_;
  const uint32_t written =
      FileWriteAt(file_, record(heldFirst_), size,
                  dbf::RecordOffset(headerLength_, recordLength_, heldFirst_));
  // Records wholly written are done; the one cut short and those after it stay held.
  heldFirst_ += written / recordLength_;
  writeFailed_ = written < size;
  if (!hasHeld()) heldFirst_ = heldEnd_ = 0;
  return !writeFailed_;
}

}  // namespace vk
