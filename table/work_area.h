// One open table in a numbered work area: its identity, open and close, its
// fields and memo texts, and the locks of shared use; the position and
// record buffer are its cursor's (record_cursor.h), which callers reach
// through cursor().
//
// A work area is opened through a driver of three layers (drivers.h). Each
// operation runs the steps of the layers top down, as the comments in the
// .cc files mark them: the index layer (DBFNTX) writes the current record
// back before it moves or closes, the memo layer (DBFDBT) adds the memo file,
// and the base layer (DBF) does the rest. Every error names the area's driver.
//
// Its parts, each one duty:
//   RecordCursor (record_cursor.h) position, record buffer, write-back; it
//                                  holds the two parts it reads per record:
//     TableFile  (table_file.h)    the open table file, header facts, fields;
//     TableLocks (table_locks.h)   the byte-range locks of shared use;
//     RecordWindow (record_window.h) read-ahead and joined write-back;
//   MemoStore    (memo_store.h)    the memo file.
//
// Lifecycle of a work-area number: free -> created (not open) -> open,
// positioned on the first record -> closed -> free (released).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "table/area_directory.h"
#include "table/drivers.h"
#include "table/field_desc.h"
#include "table/memo_store.h"
#include "table/record_cursor.h"
#include "table/table_locks.h"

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

  // Identity.
  uint16_t number() const { return number_; }
  const std::string& alias() const { return alias_; }
  bool aliasRegistered() const { return aliasRegistered_; }
  const TableDriver& driver() const { return driver_; }

  // The open table file, its header facts and fields; the position and
  // record buffer in it, and the moves.
  const TableFile& table() const { return cursor_.table_; }
  RecordCursor& cursor() { return cursor_; }
  const RecordCursor& cursor() const { return cursor_; }

  // Opening and closing (work_area.cc).
  [[nodiscard]] bool Open(const OpenRequest& request);
  [[nodiscard]] bool Close();
  [[nodiscard]] bool CommitToDisk();
  bool isOpen() const { return cursor_.table_.handle() != kNoFile; }
  // Every write reached the system, but a flush or a close of the table or
  // memo file then failed: the system may not have kept them.
  bool writesUnconfirmed() const { return writesUnconfirmed_; }

  // Fields: 1-based numbers in descriptor order.
  const std::vector<FieldDesc>& fields() const { return cursor_.table_.fields(); }
  int fieldNumber(std::string_view name) const { return cursor_.table_.fieldNumber(name); }

  // Field values of a field of fields(), its descriptor found once
  // (FieldName); defined by the field-values library.
  [[nodiscard]] bool GetField(const FieldDesc& field, Value& out);
  [[nodiscard]] bool PutField(const FieldDesc& field, const Value& value);

  // Texts of Memo fields of the current record (memo_fields.cc).
  const std::string& memoFileName() const { return memo_.name(); }
  std::string ReadMemo(int fieldNumber);     // empty for block 0 or a failed read
  std::size_t MemoLength(int fieldNumber);
  [[nodiscard]] bool WriteMemo(int fieldNumber, std::string_view text);

  // Locks of shared use (area_locks.cc). In exclusive use every lock
  // succeeds without touching the file and unlocking does nothing. A refused
  // record or file lock is an answer, not an error: nothing is raised.
  [[nodiscard]] bool LockRecord(uint32_t recordNumber, bool keepOtherLocks);
  [[nodiscard]] bool LockFile();
  void UnlockRecord(uint32_t recordNumber);
  void UnlockAll();
  const TableLocks& locks() const { return cursor_.locks_; }

  // Relations to other work areas: closing all areas closes the targets last.
  void AddRelationTo(uint16_t targetArea) { relationTargets_.push_back(targetArea); }
  bool relatesTo(uint16_t area) const;
  void ForgetRelationsTo(uint16_t area);

 private:
  // Steps of open, close and commit (work_area.cc).
  [[nodiscard]] bool registerAlias(const std::string& alias);
  [[nodiscard]] bool readHeaderAndFields();
  [[nodiscard]] bool openMemoLayer(const std::string& memoExtension);
  [[nodiscard]] bool closeBaseLayer();
  [[nodiscard]] bool closeMemoLayer();
  // The write error of a flush or close that failed after the writes were made.
  bool raiseUnconfirmedWrites(const std::string& name, uint16_t code);

  // The field's block, or nullopt after raising the corruption of a field
  // that names a block no memo file holds (memo_fields.cc).
  std::optional<uint32_t> memoReference(const FieldDesc& field);

  // GetField and PutField beyond their common case (field_values.cc).
  void getOtherField(const FieldDesc& field, Value& out);
  [[nodiscard]] bool putFieldStarting(const FieldDesc& field, const Value& value);

  // First, so that the area's address is its cursor's: the per-record path
  // reaches the cursor with no offset.
  RecordCursor cursor_;
  const uint16_t number_;
  const TableDriver& driver_;
  AreaDirectory& directory_;
  std::string alias_;
  bool aliasRegistered_ = false;
  bool writesUnconfirmed_ = false;
  // The cursor's, for the open, close and locks (work_area.cc,
  // area_locks.cc); what is asked per record reads the cursor's own.
  TableFile& table_ = cursor_.table_;
  TableLocks& locks_ = cursor_.locks_;
  MemoStore memo_{driver_};
  std::vector<uint16_t> relationTargets_;
};

}  // namespace vk
