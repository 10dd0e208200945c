/*
 * Builds the bytes of table and memo files for tests and reads or writes whole files. DbfBuilder
 * parses its field list once in the constructor, collects header overrides, descriptor patches and
 * records through chained setters, and lays everything out only in bytes(), so the setters may
 * come in any order. DbtBuilder keeps its file as one growing string of 512-byte blocks and fills
 * in the header's next free block only in bytes(). ReadFileBytes and WriteFileBytes go through a
 * handle held by an installed FaultFileSystem when one holds the path, and through plain streams
 * otherwise.
 */
#include "testing/dbf_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/file_system.h"
#include "testing/fault_file_system.h"

namespace vk {

namespace {

// Writes the low 16 bits of value at `at`, low byte first: 0x1234 becomes 34 12. It indexes rather
// than appends, so out must already reach at + 1.
void PutLE16(std::string& out, std::size_t at, unsigned value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Same as PutLE16 for four bytes: 300 becomes 2C 01 00 00.
void PutLE32(std::string& out, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Strips only blanks, not tabs, from both ends. An empty or all-blank text gives an empty string,
// which the constructor skips.
std::string Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(start, end - start + 1));
}

// Reads three whitespace-separated words: name, type letter and size. A size of "8.2" gives length
// 8 and decimals 2, while "10" leaves decimals at 0. A type word that is not one letter fails the
// test through EXPECT, but parsing goes on, with 'C' when the word is missing.
FieldSpec ParseField(std::string_view text) {
  std::istringstream in{std::string(text)};
  FieldSpec field;
  std::string type, size;
  in >> field.name >> type >> size;
  EXPECT_EQ(type.size(), 1u) << "field description: " << text;
  field.type = type.empty() ? 'C' : type[0];
  const std::size_t dot = size.find('.');
  // With no dot, substr(0, npos) takes the whole size.
  field.length = static_cast<unsigned>(std::stoul(size.substr(0, dot)));
  if (dot != std::string::npos) field.decimals = static_cast<unsigned>(std::stoul(size.substr(dot + 1)));
  return field;
}

}  // namespace

// Splits on commas, so "A C 10, B N 8.2" gives two fields in that order. Empty pieces from doubled
// or trailing commas are skipped.
DbfBuilder::DbfBuilder(std::string_view fields) {
  while (!fields.empty()) {
    const std::size_t comma = fields.find(',');
    const std::string one = Trim(fields.substr(0, comma));
    if (!one.empty()) fields_.push_back(ParseField(one));
    // The last piece has no comma, so the view becomes empty and the loop ends.
    fields = comma == std::string_view::npos ? std::string_view() : fields.substr(comma + 1);
  }
}

DbfBuilder& DbfBuilder::version(uint8_t value) { version_ = value; return *this; }
DbfBuilder& DbfBuilder::tableFlags(uint8_t value) { flags_ = value; return *this; }
DbfBuilder& DbfBuilder::language(uint8_t value) { language_ = value; return *this; }

DbfBuilder& DbfBuilder::lastUpdate(int year, int month, int day) {
  year_ = year;
  month_ = month;
  day_ = day;
  return *this;
}

// The Set flags here and below let bytes() tell an explicit 0 from the default, which is the true
// value.
DbfBuilder& DbfBuilder::storedRecordCount(uint32_t value) {
  storedCountSet_ = true;
  storedCount_ = value;
  return *this;
}

DbfBuilder& DbfBuilder::headerLength(uint16_t value) {
  headerLengthSet_ = true;
  headerLength_ = value;
  return *this;
}

DbfBuilder& DbfBuilder::storedRecordLength(uint16_t value) {
  storedRecordLengthSet_ = true;
  storedRecordLength_ = value;
  return *this;
}

DbfBuilder& DbfBuilder::withoutTerminator() { terminator_ = false; return *this; }

// Patches are applied in bytes() after the descriptors and the terminator are written, so they win
// over both. Patches run in the order added, so a later one to the same byte wins.
DbfBuilder& DbfBuilder::descriptorByte(std::size_t index, std::size_t offset, uint8_t value) {
  patches_.push_back({index, {offset, value}});
  return *this;
}

// Produces the flag byte, then each value cut or blank-padded to its field length; missing
// trailing values become all blanks. With fields C 3 and C 2, {"abcd"} gives " abc  ". Values
// beyond the field count fail EXPECT and are ignored.
DbfBuilder& DbfBuilder::record(const std::vector<std::string>& values, char flag) {
  EXPECT_LE(values.size(), fields_.size());
  std::string bytes(1, flag);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    std::string value = i < values.size() ? values[i] : std::string();
    value.resize(fields_[i].length, ' ');
    bytes += value;
  }
  records_.push_back(std::move(bytes));
  return *this;
}

// Appended untouched, in order among record() entries. It counts toward the default stored record
// count but never affects recordLength().
DbfBuilder& DbfBuilder::rawRecord(std::string bytes) {
  records_.push_back(std::move(bytes));
  return *this;
}

DbfBuilder& DbfBuilder::tail(std::string bytes) {
  tail_ = std::move(bytes);
  return *this;
}

// One flag byte plus the declared lengths: C 10 and N 8.2 give 19. Ignores storedRecordLength()
// and the sizes of raw records.
std::size_t DbfBuilder::recordLength() const {
  std::size_t length = 1;
  for (const FieldSpec& field : fields_) length += field.length;
  return length;
}

// Uses the same header length that bytes() stores. With two fields, the terminator and no
// override, record 1 starts at 97 and record 3 at 97 + 2 * recordLength(). It assumes every
// earlier record has the declared length.
std::size_t DbfBuilder::recordOffset(uint32_t n) const {
  const std::size_t header =
      headerLengthSet_ ? headerLength_ : 32 + 32 * fields_.size() + (terminator_ ? 1 : 0);
  return header + (n - 1) * recordLength();
}

std::string DbfBuilder::bytes() const {
  // The natural header is 32 bytes, then 32 per descriptor, plus one for the terminator.
  const std::size_t natural = 32 + 32 * fields_.size() + (terminator_ ? 1 : 0);
  const std::size_t header = headerLengthSet_ ? headerLength_ : natural;
  // The buffer is never shorter than natural, so descriptors and patches can be written by index
  // even when a shorter header was asked for. A longer header stays zero-filled past the
  // descriptors.
  std::string out(std::max(header, natural), '\0');
  out[0] = static_cast<char>(version_);
  // The year is stored as years since 1900 in one byte: 2024 becomes 124.
  out[1] = static_cast<char>((year_ - 1900) & 0xFF);
  out[2] = static_cast<char>(month_);
  out[3] = static_cast<char>(day_);
  PutLE32(out, 4, storedCountSet_ ? storedCount_ : static_cast<uint32_t>(records_.size()));
  PutLE16(out, 8, static_cast<unsigned>(header));
  PutLE16(out, 10, storedRecordLengthSet_ ? storedRecordLength_ : static_cast<unsigned>(recordLength()));
  out[28] = static_cast<char>(flags_);
  out[29] = static_cast<char>(language_);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::size_t at = 32 + 32 * i;
    const FieldSpec& field = fields_[i];
    // Names longer than 11 bytes are cut. Shorter ones stay zero-padded from the buffer's initial
    // fill.
    for (std::size_t k = 0; k < field.name.size() && k < 11; ++k) out[at + k] = field.name[k];
    out[at + 11] = field.type;
    out[at + 16] = static_cast<char>(field.length & 0xFF);
    // For C fields, byte 17 holds the length's high byte, so C 300 stores 44 and 1. Other types
    // store their decimals there and keep only the low byte of their length.
    out[at + 17] = static_cast<char>(field.type == 'C' ? (field.length >> 8) : field.decimals);
  }
  if (terminator_) out[32 + 32 * fields_.size()] = '\x0D';
  for (const auto& [index, patch] : patches_) out[32 + 32 * index + patch.first] = static_cast<char>(patch.second);
  // A header length below the natural one cuts the descriptors short; the
  // records still start at the stated header length.
  out.resize(header);
  // Records follow in the order added, whatever their length.
  for (const std::string& record : records_) out += record;
  // tail_ defaults to the single end-of-file byte; tail("") ends the file at the last record.
  out += tail_;
  return out;
}

// Builds the bytes afresh on each call, so two writes give the same file unless a setter ran in
// between.
void DbfBuilder::writeTo(const std::string& path) const { WriteFileBytes(path, bytes()); }

// Right-aligns the number in 10 columns, so 7 gives nine blanks then "7". Any uint32_t fits, since
// its largest value has 10 digits.
std::string MemoBlock(uint32_t block) {
  if (block == 0) return std::string(10, ' ');
  std::string digits = std::to_string(block);
  return std::string(10 - digits.size(), ' ') + digits;
}

// Four bytes, low byte first.
std::string MemoBlockBinary(uint32_t block) {
  std::string out(4, '\0');
  PutLE32(out, 0, block);
  return out;
}

// Block 0 holds the header, so the first text lands in block 1.
DbtBuilder::DbtBuilder() : data_(512, '\0') {}

// Starts the text at the next block boundary, then pads it with 0x1A bytes to the boundary after
// it. From the initial 512 bytes, add("hi") returns 1 and grows the data to 1024. A text of
// exactly 512 bytes still gets a full padding block, so its terminator is always present.
uint32_t DbtBuilder::add(std::string_view text) {
  // Rounding up means a partial block left by rawAt is skipped, not reused.
  const uint32_t block = static_cast<uint32_t>((data_.size() + 511) / 512);
  data_.resize(static_cast<std::size_t>(block) * 512, '\0');
  data_ += text;
  data_.append(512 - text.size() % 512, '\x1A');
  return block;
}

// Overwrites in place and zero-extends the data when needed. It may leave the data off a block
// boundary, which the next add rounds past.
DbtBuilder& DbtBuilder::rawAt(uint32_t block, std::string_view bytes) {
  const std::size_t at = static_cast<std::size_t>(block) * 512;
  if (data_.size() < at + bytes.size()) data_.resize(at + bytes.size(), '\0');
  data_.replace(at, bytes.size(), bytes);
  return *this;
}

DbtBuilder& DbtBuilder::nextFree(uint32_t block) {
  nextFreeSet_ = true;
  nextFree_ = block;
  return *this;
}

// The default next free block counts a partial last block: 1024 bytes give 2 and 1025 give 3. The
// value goes into a copy, so data_ is unchanged and repeated calls agree.
std::string DbtBuilder::bytes() const {
  std::string out = data_;
  const uint32_t next = nextFreeSet_ ? nextFree_ : static_cast<uint32_t>((out.size() + 511) / 512);
  PutLE32(out, 0, next);
  return out;
}

void DbtBuilder::writeTo(const std::string& path) const { WriteFileBytes(path, bytes()); }

// A missing or unreadable file gives an empty string, because the failed stream yields an empty
// range.
std::string ReadFileBytes(const std::string& path) {
  // A table open in exclusive use denies others reading on Windows: its bytes
  // come through the handle that holds it, when a test's file system has it
  // (and WriteFileBytes writes through it).
  if (auto* files = dynamic_cast<FaultFileSystem*>(&platform::Files())) {
    // When no handle holds the path, or reading through it fails, the file is opened directly.
    if (std::optional<std::string> bytes = files->openFileBytes(path)) return *bytes;
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Through a held handle, the bytes replace the file in place; otherwise the file is truncated and
// rewritten. On failure, ASSERT_TRUE returns only from this void helper, so the calling test goes
// on running but is marked failed.
void WriteFileBytes(const std::string& path, std::string_view bytes) {
  if (auto* files = dynamic_cast<FaultFileSystem*>(&platform::Files())) {
    if (files->replaceOpenFile(path, bytes)) return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace vk
