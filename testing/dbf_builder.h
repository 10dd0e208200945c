// DbfBuilder and DbtBuilder: table and memo files for tests, written from a
// short description so that a test shows what its bytes mean.
//
//   DbfBuilder("KOMU C 10, TRASA C 10, AUTO C 10")
//       .record({"Ann", "Bob", ""})
//       .record({"Cid", "Dan", ""}, '*')          // a deleted record
//       .writeTo(dir + "/zo.dbf");
//
//   DbtBuilder memo;
//   const uint32_t block = memo.add("a text");   // the block it starts in
//   DbfBuilder("NOTE M 10").version(0x83).record({MemoBlock(block)});
//
// Fields are "NAME TYPE LENGTH[.DECIMALS]", separated by commas. The name and
// the type letter are written as given (lower case too); a C length above 255
// goes into the length and decimals bytes as the format keeps it. Values of
// `record` are left-aligned and padded with blanks (or cut) to the declared
// length; `rawRecord` takes exact bytes for layouts the declared lengths
// do not describe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vk {

struct FieldSpec {
  std::string name;
  char type = 'C';
  unsigned length = 0;
  unsigned decimals = 0;
};

class DbfBuilder {
 public:
  explicit DbfBuilder(std::string_view fields);

  DbfBuilder& version(uint8_t value);
  DbfBuilder& tableFlags(uint8_t value);
  DbfBuilder& language(uint8_t value);
  DbfBuilder& lastUpdate(int year, int month, int day);
  // Stored count and lengths; by default the true ones.
  DbfBuilder& storedRecordCount(uint32_t value);
  DbfBuilder& headerLength(uint16_t value);
  DbfBuilder& storedRecordLength(uint16_t value);
  // No 0x0D after the last descriptor.
  DbfBuilder& withoutTerminator();
  // Sets one byte of descriptor `index` (0-based) after the fields are laid out.
  DbfBuilder& descriptorByte(std::size_t index, std::size_t offset, uint8_t value);

  DbfBuilder& record(const std::vector<std::string>& values, char flag = ' ');
  DbfBuilder& rawRecord(std::string bytes);
  // Bytes after the last record instead of the end-of-file byte 0x1A.
  DbfBuilder& tail(std::string bytes);

  std::string bytes() const;
  void writeTo(const std::string& path) const;  // fails the test on an I/O error

  // Length of one record by the declared lengths, flag byte included.
  std::size_t recordLength() const;
  // Offset of record n (1-based) in the file bytes.
  std::size_t recordOffset(uint32_t n) const;

 private:
  std::vector<FieldSpec> fields_;
  uint8_t version_ = 0x03;
  uint8_t flags_ = 0;
  uint8_t language_ = 0;
  int year_ = 2024, month_ = 1, day_ = 15;
  bool storedCountSet_ = false;
  uint32_t storedCount_ = 0;
  bool headerLengthSet_ = false;
  uint16_t headerLength_ = 0;
  bool storedRecordLengthSet_ = false;
  uint16_t storedRecordLength_ = 0;
  bool terminator_ = true;
  std::vector<std::pair<std::size_t, std::pair<std::size_t, uint8_t>>> patches_;
  std::vector<std::string> records_;
  std::string tail_ = "\x1A";
};

// The 10-byte decimal form of a memo block number (blanks for 0).
std::string MemoBlock(uint32_t block);
// The 4-byte binary form.
std::string MemoBlockBinary(uint32_t block);

class DbtBuilder {
 public:
  DbtBuilder();
  // Appends a text with its 0x1A terminator padded to the block end; returns
  // its first block. The next free block follows it.
  uint32_t add(std::string_view text);
  // Places bytes exactly at a block (the file grows as needed), no terminator.
  DbtBuilder& rawAt(uint32_t block, std::string_view bytes);
  // The next free block stored in the header; by default the one after the last text.
  DbtBuilder& nextFree(uint32_t block);

  std::string bytes() const;
  void writeTo(const std::string& path) const;

 private:
  std::string data_;
  bool nextFreeSet_ = false;
  uint32_t nextFree_ = 1;
};

// Whole contents of a file ("" when missing) and writing bytes to one. A file
// that the installed fault file system holds open is read and written
// through its handle.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace vk
