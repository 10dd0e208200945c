// One open table in a numbered work area: its files, header facts, field list,
// record buffer and position.
//
// A work area is opened through a driver of three layers (drivers.h). Each
// operation below runs the steps of the layers top down, as the comments in
// the .cc files mark them: the index layer (DBFNTX) writes the current record
// back before it moves or closes, the memo layer (DBFDBT) adds the memo file,
// and the base layer (DBF) does the rest. Every error names the area's driver.
//
// Lifecycle of a work-area number: free -> created (not open) -> open,
// positioned on the first record -> closed -> free (released).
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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/error.h"
#include "error/proc_chain.h"
#include "fs/background_flush.h"
#include "fs/file_access.h"
#include "table/area_directory.h"
#include "table/drivers.h"
#include "table/field_desc.h"
#include "table/lock_scheme.h"
#include "table/memo_read_ahead.h"
#include "table/record_window.h"
#include "base/value.h"

namespace vk {

// What DBUSEAREA hands to the driver's open.
struct OpenRequest {
  uint16_t areaNumber = 0;
  std::string fileName;  // at most 255 characters
  std::string alias;     // at most 32 characters, upper case
  bool shared = false;
  bool readOnly = false;
  std::optional<std::string> codePage;  // none: the process code page
  // The memo file's extension, spelt as a caller found it beside the table.
  std::string memoExtension{kMemoExtension};
};

class WorkArea {
 public:
  WorkArea(uint16_t number, const TableDriver& driver, AreaDirectory& directory);
  ~WorkArea();  // closes file handles still open; writes and reports nothing
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Identity.
  uint16_t number() const { return number_; }
  const std::string& alias() const { return alias_; }
  bool aliasRegistered() const { return aliasRegistered_; }
  const std::string& driverName() const { return driver_.name; }
  const TableDriver& driver() const { return driver_; }

  // Opening and closing.
  [[nodiscard]] bool Open(const OpenRequest& request);
  [[nodiscard]] bool Close();
  [[nodiscard]] bool CommitToDisk();
  bool isOpen() const { return tableFile_ != kNoFile; }
  // Every write reached the system, but a flush or a close of the table or
  // memo file then failed: the system may not have kept them.
  bool writesUnconfirmed() const { return writesUnconfirmed_; }

  // Table file format.
  [[nodiscard]] bool ReadHeader();
  // Builds the field list from the descriptor slots read at open; false when
  // the list makes the table corrupt (nothing is raised here).
  [[nodiscard]] bool ReadFieldDescriptors(const std::vector<uint8_t>& slots);
  uint32_t ComputeRecordCount() const;
  uint64_t RecordOffset(uint32_t recordNumber) const;
  void BlankRecord();
  [[nodiscard]] bool WriteHeader();

  // Header facts and files.
  uint8_t versionByte() const { return version_; }
  uint16_t headerLength() const { return headerLength_; }
  bool hasMemoFile() const { return hasMemo_; }
  bool productionIndex() const { return productionIndex_; }
  const std::string& tableFileName() const { return tableFileName_; }
  const std::string& memoFileName() const { return memoFileName_; }
  bool readOnly() const { return readOnly_; }
  bool shared() const { return shared_; }
  int lockScheme() const { return lockScheme_; }

  // Fields: 1-based numbers in descriptor order.
  const std::vector<FieldDesc>& fields() const { return fields_; }
  int fieldNumber(std::string_view name) const;  // 0 when there is no such field

  // Record buffer and position.
  uint8_t* recordBuffer() { return recordBytes_; }
  const uint8_t* recordBuffer() const { return recordBytes_; }
  uint16_t recordLength() const { return recordLength_; }
  uint32_t recordNumber() const { return recordNumber_; }
  uint32_t recordCount();  // re-counted from the file size in shared use
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool positioned() const { return positioned_; }
  bool bufferValid() const { return bufferValid_; }
  bool recordChanged() const { return recordChanged_; }
  bool deleted() const { return deleted_; }

  // Navigation (navigation.cc).
  [[nodiscard]] bool GotoRecord(uint32_t recordNumber);
  [[nodiscard]] bool GotoFirst();
  [[nodiscard]] bool GotoLast();
  [[nodiscard]] bool Skip(int32_t count);
  [[nodiscard]] bool SkipPhysical(int32_t count);
  [[nodiscard]] bool SkipHidden(int direction);
  // Sets or clears the deletion flag of the current record; nothing on the blank record.
  [[nodiscard]] bool Delete();
  [[nodiscard]] bool Recall();
  // Adds a blank record after the last one and goes to it; the header is
  // rewritten once the record has been written back.
  [[nodiscard]] bool Append();

  // Record buffer and write-back (record_buffer.cc).
  [[nodiscard]] bool LoadRecord() { return bufferValid_ || loadRecord(); }
  [[nodiscard]] bool ReadRecordBytes();
  [[nodiscard]] bool WriteRecordBytes();
  [[nodiscard]] bool MarkRecordChanged();
  [[nodiscard]] bool WriteBack() { return !recordChanged_ || writeBackChanged(); }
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

  // Locks of shared use (locks.cc). In exclusive use every lock succeeds
  // without touching the file and unlocking does nothing. A refused record or
  // file lock is an answer, not an error: nothing is raised.
  [[nodiscard]] bool LockRecord(uint32_t recordNumber, bool keepOtherLocks);
  [[nodiscard]] bool LockFile();
  void UnlockRecord(uint32_t recordNumber);
  void UnlockAll();
  bool fileLocked() const { return fileLocked_; }
  const std::vector<uint32_t>& lockedRecords() const { return lockedRecords_; }

  // Memo layer (memo_file.cc).
  [[nodiscard]] bool OpenMemoFile(const std::string& name, uint16_t openMode);
  std::string ReadMemo(int fieldNumber);     // empty for block 0 or a failed read
  std::size_t MemoLength(int fieldNumber);
  [[nodiscard]] bool WriteMemo(int fieldNumber, std::string_view text);

  // Field values (defined by the field-values library).
  [[nodiscard]] bool GetValue(int fieldNumber, Value& out);
  [[nodiscard]] bool PutValue(int fieldNumber, const Value& value);
  // The same for a field of fields(), its descriptor found once (FieldName).
  [[nodiscard]] bool GetField(const FieldDesc& field, Value& out);
  [[nodiscard]] bool PutField(const FieldDesc& field, const Value& value);

  // Relations to other work areas: closing all areas closes the targets last.
  void AddRelationTo(uint16_t targetArea) { relationTargets_.push_back(targetArea); }
  bool relatesTo(uint16_t area) const;
  void ForgetRelationsTo(uint16_t area);

 private:
  // Layer steps of close and commit (work_area.cc).
  [[nodiscard]] bool closeBaseLayer();
  [[nodiscard]] bool closeMemoLayer();
  // The write error of one of the area's files, naming it with the system's
  // code (0 for a write cut short): a full disk and a failing device must not
  // look alike. Always false.
  bool raiseFileWriteError(const std::string& name, uint16_t code);
  // The same for a flush or close that failed after the writes were made.
  bool raiseUnconfirmedWrites(const std::string& name, uint16_t code);
  // Searches for the file and opens it; while it cannot be opened, raises the
  // open error (retry, default) naming `name`, with the code `reportedCode`
  // makes of the open's own (nullopt: give up without raising). With
  // `regularOnly`, a device, pipe, socket or directory under the name is
  // closed again and fails the open, with code 0. kNoFile when the open was
  // given up.
  FileHandle openRetrying(const std::string& name, uint16_t openMode,
                          std::optional<uint16_t> (*reportedCode)(uint16_t), bool regularOnly,
                          std::string& resolvedName);
  [[nodiscard]] bool openTableFile(const std::string& requestedName, uint16_t openMode);
  [[nodiscard]] bool readDescriptorSlots(std::vector<uint8_t>& slots);
  [[nodiscard]] bool registerAlias(const std::string& alias);
  void setTableFile(FileHandle file);

  // Navigation steps of the base layer (navigation.cc).
  [[nodiscard]] bool baseGotoFirst();
  [[nodiscard]] bool baseGotoLast();
  [[nodiscard]] bool baseSkipPhysical(int32_t count);
  [[nodiscard]] bool hiddenAwareSkip(int32_t count);
  [[nodiscard]] bool setDeleted(bool deleted);
  void recountIfShared();

  // Record buffer steps (record_buffer.cc).
  [[nodiscard]] bool loadRecord();  // LoadRecord when the buffer is not valid
  [[nodiscard]] bool writeBackChanged();  // WriteBack of a changed record
  [[nodiscard]] bool writeChangedRecord();
  // The changed record in hand to the file now, after the held ones; it
  // stays changed, as its stores go on. Nothing is written when the file
  // already holds these bytes from the last call.
  [[nodiscard]] bool writeRecordInHand();
  // GetField and PutField beyond their common case (field_values.cc).
  [[nodiscard]] bool getFieldLoading(const FieldDesc& field, Value& out);
  [[nodiscard]] bool putFieldStarting(const FieldDesc& field, const Value& value);
  bool inHandOnFile() const;
  [[nodiscard]] bool writeBackAll();
  // The window's held records (all, or only the first), counted for the flusher.
  [[nodiscard]] bool writeHeld(bool firstOnly = false);
  [[nodiscard]] bool holdBackRecord();  // the current record into the window
  [[nodiscard]] bool readRecordAlone();  // from the file, not the window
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

  // Locks (locks.cc).
  [[nodiscard]] bool lockHeader();
  void unlockHeader();
  LockLayout lockLayout() const;
  [[nodiscard]] bool lockRange(LockRange range);
  void unlockRange(LockRange range);
  void afterLock();

  // Memo layer (memo_file.cc).
  uint64_t memoBlockOf(int fieldNumber) const;  // as the field says it
  // The field's block, or nullopt after raising the corruption of a field
  // that names a block no memo file holds.
  std::optional<uint32_t> memoReference(int fieldNumber);
  void putMemoBlock(int fieldNumber, uint32_t block);
  [[nodiscard]] bool memoLength(uint32_t block, std::size_t& length);
  bool raiseMemoReadError();  // always false
  [[nodiscard]] bool memoEndUnmarked(uint64_t size, bool& unmarked);
  // False after the user gave up on a memo file of another format.
  [[nodiscard]] bool memoFileOfThisFormat();
  [[nodiscard]] bool writeMemoBytes(std::string_view bytes, uint64_t offset);
  [[nodiscard]] bool memoFileSize(uint64_t& size);
  void noteMemoWritten(const void* bytes, uint32_t count, uint64_t offset);
  // One read of the memo file, of which `got` bytes are valid: all there
  // are (Done), fewer than asked from the file (Short: the end of the file,
  // or cut short), or none (Failed).
  enum class MemoRead : uint8_t { Done, Short, Failed };
  [[nodiscard]] MemoRead readMemoAt(void* into, uint32_t size, uint64_t offset, uint32_t& got);
  // Whether the read was refused or cut short before the end of the file.
  bool memoReadFailed(MemoRead read, uint64_t offset, uint32_t got) const;

  const uint16_t number_;
  const TableDriver& driver_;
  AreaDirectory& directory_;
  std::string alias_;
  bool aliasRegistered_ = false;

  FileHandle tableFile_ = kNoFile;
  FileHandle memoFile_ = kNoFile;
  std::string tableFileName_;
  std::string memoFileName_;
  bool shared_ = false;
  bool readOnly_ = false;
  int lockScheme_ = 1;

  // Header facts.
  uint8_t version_ = 0;
  int lastUpdateYear_ = 0;
  uint8_t lastUpdateMonth_ = 0;
  uint8_t lastUpdateDay_ = 0;
  bool productionIndex_ = false;
  uint8_t languageByte_ = 0;
  uint16_t headerLength_ = 0;
  uint16_t recordLength_ = 0;
  uint32_t recordCount_ = 0;
  bool hasMemo_ = false;

  std::vector<FieldDesc> fields_;
  std::vector<uint8_t> record_;
  // The record buffer: record_, or in exclusive use the window's own bytes of
  // the record when the window holds it and has not held it back, so that a
  // record is neither copied in from the window nor back into it. A record
  // held back is loaded again (every move reloads) into record_, so that its
  // held bytes stay as they were written back while it changes again.
  uint8_t* recordBytes_ = nullptr;
  void useOwnRecordBytes() { recordBytes_ = record_.data(); }
  RecordWindow window_;  // exclusive use only
  bool windowInUse_ = false;
  // The chain of calls under which the held records were written back: a
  // failure found when they are written is raised as their write-back.
  std::vector<ProcLevel> heldChain_;
  std::vector<ProcLevel> writingChain_;  // the same for the run handed over
  // Exclusive use with flushing on: the table is flushed while the work goes
  // on, so the flush at close or commit has little left to do.
  BackgroundFlush flusher_;

  // Position and buffer.
  uint32_t recordNumber_ = 0;
  bool bof_ = false;
  bool eof_ = false;
  bool top_ = false;
  bool bottom_ = false;
  bool positioned_ = false;
  bool bufferValid_ = false;
  bool recordChanged_ = false;
  bool appending_ = false;
  bool headerUpdateNeeded_ = false;
  bool deleted_ = false;
  bool encryptedMark_ = false;

  // Writes to a file since its last commit (what a commit flushes) and since
  // it was opened (what a failed close may have lost).
  struct WriteMarks {
    bool sinceCommit = false;
    bool sinceOpen = false;
    void note() { sinceCommit = sinceOpen = true; }
  };
  WriteMarks dataWrites_;
  WriteMarks memoWrites_;
  bool writesUnconfirmed_ = false;
  uint64_t memoSize_ = 0;  // exclusive use: learned once, then followed
  bool memoSizeKnown_ = false;
  MemoReadAhead memoAhead_;  // exclusive use only
  // Calls that wrote records to the table file, and the record in hand as
  // writeRecordInHand last wrote it (number 0: none).
  uint64_t recordWrites_ = 0;
  struct RecordWritten {
    uint32_t number = 0;
    uint64_t writes = 0;
    std::vector<uint8_t> bytes;
  };
  RecordWritten inHandWritten_;

  // Shared use.
  bool fileLocked_ = false;
  bool headerLocked_ = false;
  std::vector<uint32_t> lockedRecords_;  // in locking order

  std::vector<uint16_t> relationTargets_;
};

}  // namespace vk
