// Read-ahead and joined write-back of the records of a table in exclusive use.
//
// A table held exclusively changes only through its own work area, so records
// can be read ahead and written back later without anyone seeing stale bytes.
// Once a work area has loaded a run of records one after the other, the window
// reads the next records with one system call and hands them out one by one.
// A record written back while the window holds it is held back there; the
// held records form one run in ascending order, written with one system call
// when the area moves out of the window, at commit and close, and before
// anything is shown or the process ends (held_writes.h). So every record the
// area has left reaches the file before the user can see anything, and a
// process killed in between leaves exchanged records, then untouched ones.
//
// While the area works on the window's records, the records after them are
// read on a thread of its own (background_read.h) into a second buffer,
// which takes the window's place at the next fill when it holds the records
// asked for; otherwise the fill reads as before. A table write that the
// window does not make itself (a record written on its own, an appended one)
// must drop what was read ahead first: forgetReadAhead.
//
// When the area moves on past the window's end, the held run is handed to a
// thread of its own with the window's bytes (background_write.h) and written
// there while the area works on the next records. Only one such write is
// under way; anything that needs the file as the area left it (another
// write, a read from the file, a handler, close) finishes it first, and a
// failure it met is the failure of the write-back of its first record not
// wholly written, found then.
//
// States: empty -> holding records [first, first + count) -> some of them held
// back, run [heldFirst, heldEnd) -> written (none held) -> refilled elsewhere.
// Beside them: nothing read ahead, or records from the window's end on; and
// no write handed over, or one run [writingFirst, writingEnd) of a window
// before, under way or failed and not yet finished.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "fs/background_read.h"
#include "fs/background_write.h"
#include "fs/file_access.h"

namespace vk {

// Whether tables opened in exclusive use from now on go through a window
// (the default). Tests turn it off to compare with a table read and written
// record by record, as in shared use.
void UseRecordWindow(bool use);
bool RecordWindowInUse();

// The window's buffers, which the file is read into before any byte of them
// is looked at: grown without being zero-filled first.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  explicit UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using WindowBytes = std::vector<uint8_t, UnfilledAllocator<uint8_t>>;

class RecordWindow {
 public:
  // At most this many bytes of whole records (and at least one record) are
  // read at once: few enough calls that they cost nothing next to the bytes,
  // and few enough bytes to stay in the processor's cache.
  static constexpr std::size_t kBytes = 256 * 1024;
  // Loads one after the other before the window reads ahead: a table read
  // here and there is read record by record, as it always was.
  static constexpr uint32_t kRunBeforeReadAhead = 16;

  // Where the records lie: the table file, its header length and record length.
  void attach(FileHandle file, uint16_t headerLength, uint16_t recordLength);
  // Forgets everything, held records included, and gives the memory back;
  // a read ahead under way is waited for, so the file may be closed after.
  void detach();

  // Counts loads one after the other; true when the load of `recordNumber`
  // continues a run long enough to read ahead.
  bool noteLoad(uint32_t recordNumber) {
    run_ = lastLoad_ != 0 && recordNumber == lastLoad_ + 1 ? run_ + 1 : 0;
    lastLoad_ = recordNumber;
    return run_ >= kRunBeforeReadAhead;
  }

  bool holds(uint32_t recordNumber) const {
    return recordNumber >= first_ && recordNumber - first_ < count_;
  }
  // The record right after the window's last one.
  bool endsBefore(uint32_t recordNumber) const {
    return count_ != 0 && recordNumber == first_ + count_;
  }
  const uint8_t* record(uint32_t recordNumber) const {
    return bytes_.data() + static_cast<std::size_t>(recordNumber - first_) * recordLength_;
  }
  // The bytes of a record the window holds, which a work area may change in
  // place as its record buffer until it holds the record back. Valid until
  // the next fill or drop.
  uint8_t* record(uint32_t recordNumber) {
    return bytes_.data() + static_cast<std::size_t>(recordNumber - first_) * recordLength_;
  }

  // Holds records from `recordNumber` on, at most up to `lastRecord`: those
  // read ahead when they start there, else read with one call; then starts
  // reading the next ones ahead. False when not even that record could be
  // read (the file layer's code tells why); nothing may be held back when it
  // is called.
  [[nodiscard]] bool fill(uint32_t recordNumber, uint32_t lastRecord);
  // Waits for a read ahead under way and drops what it read.
  void forgetReadAhead();

  // Keeps the record's bytes as written back (they may be the window's own,
  // changed in place). False when the window does not hold the record or it
  // does not join the held run; nothing changes then.
  [[nodiscard]] bool holdBack(uint32_t recordNumber, const uint8_t* bytes) {
    if (!holds(recordNumber)) return false;
    if (hasHeld() && (recordNumber < heldFirst_ || recordNumber > heldEnd_)) return false;
    uint8_t* kept = record(recordNumber);
    if (kept != bytes) std::memcpy(kept, bytes, recordLength_);  // else changed in place
    if (!hasHeld()) heldFirst_ = recordNumber;
    heldEnd_ = std::max(heldEnd_, recordNumber + 1);
    return true;
  }

  // Whether the record, changed in the window's own bytes, is the one right
  // after the held run: holdNext() then holds it with nothing to copy.
  bool isNextHeld(uint32_t recordNumber, const uint8_t* bytes) const {
    return hasHeld() && recordNumber == heldEnd_ && recordNumber - first_ < count_ &&
           bytes == record(recordNumber);
  }
  void holdNext() { ++heldEnd_; }

  bool hasHeld() const { return heldEnd_ > heldFirst_; }
  uint64_t heldBytes() const { return uint64_t{heldEnd_ - heldFirst_} * recordLength_; }
  bool isHeld(uint32_t recordNumber) const {
    return recordNumber >= heldFirst_ && recordNumber < heldEnd_;
  }
  uint32_t firstHeld() const { return heldFirst_; }

  // Writes the held records with one call. On a failure or a short write the
  // records not wholly written stay held, in their run, and it returns false.
  [[nodiscard]] bool writeHeld();
  // The same for the first held record alone.
  [[nodiscard]] bool writeFirstHeld();
  // Forgets the records it holds, held ones included, and what was read
  // ahead; the next fill reads them from the file again.
  void dropRecords();

  // Hands the held run, with the window's bytes, to the writing thread; the
  // window is then empty. No write handed over may be unfinished. False when
  // no thread could be started: nothing changed, the records are still held.
  [[nodiscard]] bool startWritingHeld();
  // A run handed over is under way, or it failed and has not been written
  // since.
  bool writing() const { return writingEnd_ > writingFirst_; }
  uint32_t firstWriting() const { return writingFirst_; }
  // Waits for the write handed over, without judging it: the file may then
  // be read.
  void waitForWriting();
  // Waits for it and tells whether every record of it was written. When not,
  // the records not wholly written stay handed over, in their run.
  [[nodiscard]] bool finishWriting();
  // Writes the records handed over and not written one at a time. False at
  // the first that cannot be written, which stays handed over with those
  // after it.
  [[nodiscard]] bool writeWritingOneByOne();
  // The run handed over and not written becomes the window's held run again,
  // in the window it came from; what the window held since, held records
  // included, and what was read ahead are forgotten.
  void takeBackWriting();

 private:
  uint32_t capacity() const;  // records per fill
  bool writeHeldRecords(uint32_t count);
  uint64_t offsetOf(uint32_t recordNumber) const;
  // The read ahead, when it holds `recordNumber` on, becomes the window.
  bool takeReadAhead(uint32_t recordNumber);
  void startReadAhead(uint32_t lastRecord);

  FileHandle file_ = kNoFile;
  uint16_t headerLength_ = 0;
  uint16_t recordLength_ = 0;
  WindowBytes bytes_;           // allocated by the first fill
  WindowBytes ahead_;           // allocated by the first read ahead
  uint32_t aheadFirst_ = 0;     // the first record read into ahead_
  BackgroundRead reader_;
  uint32_t first_ = 0;
  uint32_t count_ = 0;
  uint32_t heldFirst_ = 0;
  uint32_t heldEnd_ = 0;
  uint32_t lastLoad_ = 0;
  uint32_t run_ = 0;
  // The run handed over: the window's bytes it went with, where they start.
  WindowBytes writing_;
  uint32_t writingBase_ = 0;
  uint32_t writingCount_ = 0;
  uint32_t writingFirst_ = 0;
  uint32_t writingEnd_ = 0;
  BackgroundWrite writer_;
};

}  // namespace vk
