// A work area's position in its open table, the record buffer there, and
// the way a changed record goes back to the file. The cursor holds the open
// table file and its locks, which it reads on every record; the work area
// that holds the cursor reaches them through it.
//
// The index layer (DBFNTX) writes the current record back before it moves;
// the base layer (DBF) does the rest. The steps of a record, one file each:
//   record_load.cc   loading the current record (from the read-ahead window
//                    in exclusive use) and marking it changed;
//   navigation.cc    moving: go-to, skip, go-first and go-last; the deletion
//                    flag and appending;
//   write_back.cc    a changed record written back on the next move, commit
//                    or close: held back in the window, or written at once;
//   held_records.cc  the records held back in the window on their way to the
//                    file, and what a failed joined write does.
//
// Record buffer, while open:
//   on record n, not loaded --LoadRecord--> loaded --MarkRecordChanged--> changed
//   changed --any move, close or commit--> written back, then as the move says
//   (exclusive use: written back into the read-ahead window first, and to the
//   file with its neighbours when the area leaves the window; record_window.h)
//   past the last record: the blank record (EOF), always "loaded", never written.
//
// Methods marked [[nodiscard]] report success or failure; a failure has been
// raised to the error handler and answered before they return.
#pragma once

#include <cstdint>
#include <vector>

#include "error/proc_chain.h"
#include "fs/background_flush.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/record_window.h"
#include "table/table_file.h"
#include "table/table_locks.h"

namespace vk {

class RecordCursor {
 public:
  explicit RecordCursor(const TableDriver& driver)
      : driver_(driver), indexLayer_(driver.has(DriverLayer::Index)), settings_(TheSettings()) {}
  RecordCursor(const RecordCursor&) = delete;
  RecordCursor& operator=(const RecordCursor&) = delete;

  // Record buffer and position.
  uint8_t* recordBuffer() { return recordBytes_; }
  const uint8_t* recordBuffer() const { return recordBytes_; }
  uint32_t recordNumber() const { return recordNumber_; }
  uint32_t recordCount();  // re-counted from the file size in shared use
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool positioned() const { return positioned_; }
  bool bufferValid() const { return bufferValid_; }
  bool recordChanged() const { return recordChanged_; }
  bool deleted() const { return deleted_; }
  // After a successful store the flag byte says only deleted or not; a 'D'
  // or 'E' (or anything else) is thereby normalised. A byte that says so
  // already since the load (nearly every record's ' ') is not written again.
  [[gnu::always_inline]] void settleDeletionFlag() {
    if (flagSettled_) return;
    recordBytes_[0] = deleted_ ? '*' : ' ';
    flagSettled_ = true;
  }

  // Navigation (navigation.cc).
  [[nodiscard]] bool GotoRecord(uint32_t recordNumber);
  [[nodiscard]] bool GotoFirst();
  [[nodiscard]] bool GotoLast();
  [[nodiscard]] bool Skip(int32_t count);
  [[nodiscard]] bool SkipPhysical(int32_t count);
  // Sets or clears the deletion flag of the current record; nothing on the blank record.
  [[nodiscard]] bool Delete();
  [[nodiscard]] bool Recall();
  // Adds a blank record after the last one and goes to it; the header is
  // rewritten once the record has been written back.
  [[nodiscard]] bool Append();

  // Loading and changing the record (record_load.cc).
  [[nodiscard, gnu::always_inline]] bool LoadRecord() { return bufferValid_ || loadRecord(); }
  [[nodiscard]] bool MarkRecordChanged();
  // MarkRecordChanged where it cannot fail or raise: a loaded record of a
  // table in exclusive use open for writing. False, with nothing changed,
  // where MarkRecordChanged must decide.
  [[gnu::always_inline]] bool markLoadedRecordChanged() {
    if (!bufferValid_ || !positioned_ || !markedInPlace_) return false;
    recordChanged_ = true;
    return true;
  }

  // Exclusive use: writes the records held back in the read-ahead window
  // (record_window.h). True when nothing is held. If they cannot all be
  // written, the failure looks as it would had each been written back on its
  // own: those before the first record that cannot be written reach the
  // file, the area goes back to that record (changed, as after a failed
  // write-back), forgets what it did after it, and the write error of that
  // record is raised under the calls that wrote it back.
  [[nodiscard]] bool WriteHeldRecords();
  // One joined write without raising, for a fatal error's report; what
  // cannot be written stays held.
  void WriteHeldRecordsQuietly();
  // The first record left to the window that is not in the file, when the
  // quiet write could not write them all; 0 when none is.
  uint32_t firstRecordNotWritten() const {
    if (window_.writing()) return window_.firstWriting();
    return window_.hasHeld() ? window_.firstHeld() : 0;
  }

 private:
  // The work area that holds the cursor opens and closes its table file,
  // starts and stops its records with it, writes it back at commit and close
  // and before a memo text, and takes and gives up its locks; nothing else
  // does.
  friend class WorkArea;

  // The open and close of the work area (held_records.cc): a blank buffer of
  // the table's record length, and in exclusive use the read-ahead window
  // and, with `flush`, the background flush; then the window and flush
  // given up (the buffer stays), and the buffer too.
  void startRecords(bool flush);
  void stopRecords();
  void releaseRecord();

  [[nodiscard]] bool WriteBack() { return !recordChanged_ || writeBackChanged(); }
  // The current record, then the records held back in the read-ahead window.
  [[nodiscard]] bool writeBackAll();
  // The changed record in hand to the file now, after the held ones; it
  // stays changed, as its stores go on. Nothing is written when the file
  // already holds these bytes from the last call.
  [[nodiscard]] bool writeRecordInHand();
  // A lock was granted: what this process saw of the record may be stale.
  void afterLock();

  const TableDriver& driver_;
  // Whether the driver stacks the index layer (DBFNTX), whose steps write
  // the current record back before a move or close.
  const bool indexLayer_;
  // The process's settings, looked up once: SET DELETED decides every skip.
  const Settings& settings_;
  TableFile table_{driver_};
  TableLocks locks_{table_};
  // The record buffer: record_, or in exclusive use the window's own bytes of
  // the record when the window holds it and has not held it back, so that a
  // record is neither copied in from the window nor back into it. A record
  // held back is loaded again (every move reloads) into record_, so that its
  // held bytes stay as they were written back while it changes again.
  uint8_t* recordBytes_ = nullptr;
  // Exclusive use with flushing on: the table is flushed while the work goes
  // on, so the flush at close or commit has little left to do.
  BackgroundFlush flusher_;

  // Navigation steps of the base layer (navigation.cc).
  [[nodiscard]] bool gotoOutsideWindow(uint32_t recordNumber);
  // On a record of the table, not loaded yet.
  void standOn(uint32_t recordNumber) {
    recordNumber_ = recordNumber;
    bof_ = false;
    eof_ = false;
    positioned_ = true;
    bufferValid_ = false;
  }
  [[nodiscard]] bool baseGotoFirst();
  [[nodiscard]] bool baseGotoLast();
  [[nodiscard]] inline bool baseSkipPhysical(int32_t count);
  // GotoRecord and SkipPhysical, inline into the moves of navigation.cc.
  [[nodiscard]] inline bool moveTo(uint32_t recordNumber);
  [[nodiscard]] inline bool skipPhysicalSteps(int32_t count);
  [[nodiscard]] bool hiddenAwareSkip(int32_t count);
  [[nodiscard]] bool SkipHidden(int direction);
  [[nodiscard]] bool setDeleted(bool deleted);

  // Loading (record_load.cc).
  [[nodiscard]] bool loadRecord();  // LoadRecord when the buffer is not valid
  [[nodiscard]] bool loadRecordElsewhere();  // loadRecord beyond a window's next record
  void takeFromWindow() {
    if (window_.isHeld(recordNumber_)) {
      copyHeldRecord();
    } else {
      recordBytes_ = window_.record(recordNumber_);
    }
  }
  void copyHeldRecord();
  void noteLoaded();  // the record's bytes are in the buffer
  [[nodiscard]] bool ReadRecordBytes();
  [[nodiscard]] bool readRecordAlone();  // from the file, not the window
  void BlankRecord();
  // On the blank record past the last (EOF): loaded, no record of the table.
  void standPastEnd();
  void useOwnRecordBytes() { recordBytes_ = record_.data(); }

  // Write-back (write_back.cc).
  [[nodiscard]] bool writeBackChanged();  // WriteBack of a changed record
  [[nodiscard]] bool writeBackElsewhere();  // writeBackChanged beyond the held run's next
  inline bool underHeldChain() const;       // the calls now are those of the held run
  bool underHeldChainAsTexts() const;
  [[nodiscard]] bool writeChangedRecord();
  [[nodiscard]] bool WriteRecordBytes();
  [[nodiscard]] bool holdBackRecord();  // the current record into the window
  [[nodiscard]] bool writeRecordAtOnce();
  bool inHandOnFile() const;

  // Held records (held_records.cc).
  // The window's held records (all, or only the first), counted for the flusher.
  [[nodiscard]] bool writeHeld(bool firstOnly = false);
  // Moving out of the window to `recordNumber`: the held run is handed to the
  // writing thread when the area goes on right after the window, else
  // written now.
  [[nodiscard]] bool leaveWindow(uint32_t recordNumber);
  // The run handed to the writing thread is written, or is written again one
  // record at a time and fails as the first record that cannot be.
  [[nodiscard]] bool finishWritingHeld();
  // The held record that could not be written is the one the area stands on
  // again, and its write error is raised under the chain it was held under.
  [[nodiscard]] bool failHeldWrite(uint16_t osCode);
  void rollBackToFirstHeld();

  std::vector<uint8_t> record_;
  RecordWindow window_;  // exclusive use only
  bool windowInUse_ = false;
  // Exclusive use, open for writing: a loaded record is marked changed in
  // place (markLoadedRecordChanged). Fixed from the open to the close.
  bool markedInPlace_ = false;
  // The chain of calls under which the held records were written back: a
  // failure found when they are written is raised as their write-back.
  std::vector<ProcLevel> heldChain_;
  std::vector<ProcLevel> writingChain_;  // the same for the run handed over

  // Side by side in the order a move sets them, so that it sets them together.
  uint32_t recordNumber_ = 0;
  bool bof_ = false;
  bool eof_ = false;
  bool positioned_ = false;
  bool bufferValid_ = false;
  bool recordChanged_ = false;
  bool top_ = false;
  bool bottom_ = false;
  bool appending_ = false;
  bool deleted_ = false;
  bool encryptedMark_ = false;
  bool flagSettled_ = false;  // byte 0 of the loaded record says deleted_ as a store leaves it

  // Calls that wrote records to the table file, and the record in hand as
  // writeRecordInHand last wrote it (number 0: none).
  uint64_t recordWrites_ = 0;
  struct RecordWritten {
    uint32_t number = 0;
    uint64_t writes = 0;
    std::vector<uint8_t> bytes;
  };
  RecordWritten inHandWritten_;
};

}  // namespace vk
