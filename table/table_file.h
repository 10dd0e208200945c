// The open table file of a work area: its handle and name, how it is used,
// the header facts and field list read at open, the record count, and the
// header written back.
//
// In shared use other processes may append, so the record count is counted
// again from the file size where it matters (recountIfShared).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/file_access.h"
#include "table/drivers.h"
#include "table/field_desc.h"
#include "table/lock_scheme.h"

namespace vk {

class TableLocks;

// Writes to a file since its last commit (what a commit flushes) and since
// it was opened (what a failed close may have lost).
struct WriteMarks {
  bool sinceCommit = false;
  bool sinceOpen = false;
  void note() { sinceCommit = sinceOpen = true; }
};

class TableFile {
 public:
  explicit TableFile(const TableDriver& driver) : driver_(driver) {}

  // Searches for the file and opens it as the work area's open asks,
  // raising the open error while it cannot be opened.
  [[nodiscard]] bool open(const std::string& requestedName, bool shared, bool readOnly,
                          int lockScheme);
  // Closes the handle; the system's code of a failed close, or 0.
  uint16_t close();
  FileHandle handle() const { return handle_; }
  const std::string& name() const { return name_; }
  void forgetName() { name_.clear(); }
  bool shared() const { return shared_; }
  bool readOnly() const { return readOnly_; }
  // The open mode of the table file, which the memo file is opened with too.
  uint16_t openMode() const;
  LockLayout lockLayout() const {
    return LockLayout{lockScheme_, productionIndex_, headerLength_, recordLength_};
  }

  // Header facts.
  [[nodiscard]] bool ReadHeader();
  // The descriptor slots after the header; false when the file holds fewer.
  [[nodiscard]] bool readDescriptorSlots(std::vector<uint8_t>& slots);
  // Builds the field list from the descriptor slots read at open; false when
  // the list makes the table corrupt (nothing is raised here).
  [[nodiscard]] bool ReadFieldDescriptors(const std::vector<uint8_t>& slots);
  uint8_t versionByte() const { return version_; }
  uint16_t headerLength() const { return headerLength_; }
  uint16_t recordLength() const { return recordLength_; }
  bool hasMemoFile() const { return hasMemo_; }

  // Fields: 1-based numbers in descriptor order.
  const std::vector<FieldDesc>& fields() const { return fields_; }
  int fieldNumber(std::string_view name) const;  // 0 when there is no such field

  // Records.
  uint32_t recordCount() const { return count_; }
  void recount() { count_ = ComputeRecordCount(); }
  void recountIfShared() {
    if (shared_) recount();
  }
  void addRecord() { ++count_; }
  uint64_t RecordOffset(uint32_t recordNumber) const;

  // The header, with today's date and the record count, and in exclusive
  // use the end-of-file byte after the last record; the write error is raised.
  [[nodiscard]] bool WriteHeader(TableLocks& locks);
  // An appended record was written: the header's count is behind.
  void needHeaderUpdate() { headerUpdateNeeded_ = true; }
  bool headerUpdateNeeded() const { return headerUpdateNeeded_; }
  WriteMarks& writes() { return writes_; }

 private:
  uint32_t ComputeRecordCount() const;  // from the file size

  const TableDriver& driver_;
  FileHandle handle_ = kNoFile;
  std::string name_;
  bool shared_ = false;
  bool readOnly_ = false;
  int lockScheme_ = 1;

  uint8_t version_ = 0;
  bool productionIndex_ = false;
  uint8_t languageByte_ = 0;
  uint16_t headerLength_ = 0;
  uint16_t recordLength_ = 0;
  uint32_t count_ = 0;
  bool hasMemo_ = false;
  std::vector<FieldDesc> fields_;

  bool headerUpdateNeeded_ = false;
  WriteMarks writes_;
};

}  // namespace vk
