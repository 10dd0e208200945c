// The memo file of a work area (memo layer, DBFDBT): texts of Memo fields
// in 512-byte blocks of the .dbt file, read and written by block number.
// Which block a field names is the record's business (memo_field.h).
//
// In exclusive use only this area changes the file, so its size is learned
// once and followed through the writes, and texts are read from pieces read
// ahead (memo_read_ahead.h); in shared use every read and write asks the
// file, under the memo file's lock byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fs/file_access.h"
#include "table/drivers.h"
#include "table/field_desc.h"
#include "table/memo_read_ahead.h"
#include "table/table_file.h"

namespace vk {

class MemoStore {
 public:
  explicit MemoStore(const TableDriver& driver) : driver_(driver) {}

  // Opens the file, raising the open error while it cannot be opened; false
  // also after the user gave up on a memo file of another format.
  [[nodiscard]] bool open(const std::string& name, uint16_t openMode, bool shared);
  // Closes the file; the system's code of a failed close, or 0.
  uint16_t close();
  FileHandle handle() const { return file_; }
  const std::string& name() const { return name_; }
  void forgetName() { name_.clear(); }
  WriteMarks& writes() { return writes_; }

  // The text at the block; empty for block 0, without a memo file, or after
  // a failed read (raised).
  std::string readText(uint32_t block);
  std::size_t textLength(uint32_t block);
  // Writes a text for `field`, whose old text lies at `block` (0: none), in
  // place over the old one where it fits, else appended at the end; `block`
  // is then where it went. `beforeInPlace` runs before a text is written over
  // the old one, and the write stops when it fails. Failures are raised.
  [[nodiscard]] bool writeText(const FieldDesc& field, std::string_view text, uint32_t& block,
                               const std::function<bool()>& beforeInPlace);

 private:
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

  const TableDriver& driver_;
  FileHandle file_ = kNoFile;
  std::string name_;
  bool shared_ = false;
  WriteMarks writes_;
  uint64_t size_ = 0;  // exclusive use: learned once, then followed
  bool sizeKnown_ = false;
  MemoReadAhead ahead_;  // exclusive use only
};

}  // namespace vk
