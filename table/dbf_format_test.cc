/*
 * Checks the byte-layout functions against tables built by DbfBuilder. These cover version bytes,
 * stored header facts, field descriptor decoding with its corrupt cases, record counts and
 * offsets, blank records, deletion flags, header encoding and the lock byte ranges of LockLayout.
 * The descriptor cases go through the same path a reader takes: DecodeHeader first, then the bytes
 * after the 32-byte header cut to DescriptorBytes. Each table-driven test names its case through
 * SCOPED_TRACE, so a failing row shows which one it is.
 */
#include "table/dbf_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/lock_scheme.h"
#include "testing/dbf_builder.h"

namespace vk {
namespace {

// Views the builder's string as bytes without copying; the string must outlive the span.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A header that fails to decode fails the test here rather than passing as one of the expected
// corrupt field lists.
std::optional<dbf::FieldList> DecodeFields(const DbfBuilder& builder) {
  const std::string file = builder.bytes();
  const auto header = dbf::DecodeHeader(Bytes(file));
  EXPECT_TRUE(header.has_value());
  if (!header) return std::nullopt;
  // substr stops at the end of the file, so a file shorter than DescriptorBytes reaches the
  // decoder as a short span.
  return dbf::DecodeFieldDescriptors(
      Bytes(file.substr(dbf::kHeaderSize, dbf::DescriptorBytes(header->headerLength))),
      header->version, header->headerLength);
}

TEST(TableHeader, VersionBytesDecideWhetherTheTableOpensAndNeedsAMemoFile) {
  struct Case {
    uint8_t version;
    uint8_t flags;
    bool accepted;
    bool hasMemo;
  };
  // 0x03 with flag 2 still has no memo, because only 0x30 reads the memo bit. 0x31 is refused even
  // though a header rewrite keeps it.
  const Case cases[] = {
      {0x03, 0, true, false},  {0x03, 2, true, false},  {0x30, 0, true, false},
      {0x30, 2, true, true},   {0x83, 0, true, true},   {0xF5, 0, true, true},
      {0x04, 0, false, false}, {0x8B, 0, false, false}, {0x31, 0, false, false},
      {0x00, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int{c.version} << " flags " << int{c.flags});
    // Each table has one field, so only the version and flags bytes differ between cases.
    const std::string file = DbfBuilder("A C 1").version(c.version).tableFlags(c.flags).bytes();
    const auto header = dbf::DecodeHeader(Bytes(file));
    ASSERT_EQ(header.has_value(), c.accepted);
    if (header) {
      EXPECT_EQ(header->hasMemo, c.hasMemo);
    }
  }
}

TEST(TableHeader, StoredFactsAreTakenAndAShortHeaderIsCorrupt) {
  const std::string file = DbfBuilder("A C 1")
                               .lastUpdate(2023, 7, 9)
                               .language(0x57)
                               .tableFlags(1)
                               .storedRecordCount(10)
                               .bytes();
  const auto header = dbf::DecodeHeader(Bytes(file));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->lastUpdateYear, 2023);
  EXPECT_EQ(header->lastUpdateMonth, 7);
  EXPECT_EQ(header->lastUpdateDay, 9);
  EXPECT_EQ(header->language, 0x57);
  EXPECT_TRUE(header->productionIndex);
  EXPECT_EQ(header->recordCount, 10u);
  // 65 is 32 header bytes, one 32-byte descriptor and the terminator byte.
  EXPECT_EQ(header->headerLength, 65);

  // One byte short of the 32-byte header.
  EXPECT_FALSE(dbf::DecodeHeader(Bytes(file.substr(0, 31))));
}

struct FieldExpectation {
  std::string name;
  FieldKind kind;
  uint16_t length;
  uint16_t decimals;
  uint16_t offset;
};

struct DescriptorCase {
  const char* what;
  DbfBuilder table;
  std::vector<FieldExpectation> fields;  // empty: the table is corrupt
};

TEST(FieldDescriptors, TypeLettersNamesAndLayoutsAsTheEngineTakesThem) {
  using K = FieldKind;
  // Expected offsets add up from 1: Integer lengths 1, 2, 3, 4 and 8 give offsets 1, 2, 4, 7 and
  // 11. The 300 of the first case is 0x2C + 256 × 0x01. For the header-length-100 case the
  // terminator follows the second slot, and the bytes after it up to 100 are ignored.
  const DescriptorCase cases[] = {
      {"C length above 255 from bytes 16 and 17",
       DbfBuilder("A C 1").descriptorByte(0, 16, 0x2C).descriptorByte(0, 17, 0x01),
       {{"A", K::Character, 300, 0, 1}}},
      {"L is one byte whatever its length byte says", DbfBuilder("A L 2, B C 3"),
       {{"A", K::Logical, 1, 0, 1}, {"B", K::Character, 3, 0, 2}}},
      {"N and F with decimals", DbfBuilder("A N 8.2, B F 5.1"),
       {{"A", K::Numeric, 8, 2, 1}, {"B", K::Numeric, 5, 1, 9}}},
      {"D of length 3 stays, any other becomes 8", DbfBuilder("A D 3, B D 5"),
       {{"A", K::Date, 3, 0, 1}, {"B", K::Date, 8, 0, 4}}},
      {"I keeps 1, 2, 3, 4 and 8", DbfBuilder("A I 1, B I 2, C I 3, D I 4, E I 8"),
       {{"A", K::Integer, 1, 0, 1},
        {"B", K::Integer, 2, 0, 2},
        {"C", K::Integer, 3, 0, 4},
        {"D", K::Integer, 4, 0, 7},
        {"E", K::Integer, 8, 0, 11}}},
      {"I of other lengths becomes 4", DbfBuilder("A I 0, B I 5, C I 7, D I 9"),
       {{"A", K::Integer, 4, 0, 1},
        {"B", K::Integer, 4, 0, 5},
        {"C", K::Integer, 4, 0, 9},
        {"D", K::Integer, 4, 0, 13}}},
      {"2 and 4 are Integer of fixed length", DbfBuilder("A 2 9, B 4 1"),
       {{"A", K::Integer, 2, 0, 1}, {"B", K::Integer, 4, 0, 3}}},
      {"8 and B are Double of length 8", DbfBuilder("A 8 3.2, B B 1.4"),
       {{"A", K::Double, 8, 2, 1}, {"B", K::Double, 8, 4, 9}}},
      {"M keeps its length", DbfBuilder("A M 10, B M 4"),
       {{"A", K::Memo, 10, 0, 1}, {"B", K::Memo, 4, 0, 11}}},
      {"names are upper-cased and cut at a blank",
       DbfBuilder("komu C 2, Ab C 2").descriptorByte(1, 2, '\t').descriptorByte(1, 3, 'c'),
       {{"KOMU", K::Character, 2, 0, 1}, {"AB", K::Character, 2, 0, 3}}},
      {"byte 10 of the name is not part of it", DbfBuilder("ABCDEFGHIJK C 1"),
       {{"ABCDEFGHIJ", K::Character, 1, 0, 1}}},
      {"the terminator after the last slot, anything after it",
       DbfBuilder("A C 1, B C 1").headerLength(100),
       {{"A", K::Character, 1, 0, 1}, {"B", K::Character, 1, 0, 2}}},
      // Header lengths that leave descriptors to the records, which would be
      // written over them.
      {"no terminator: the header ends with the last slot",
       DbfBuilder("A C 1, B C 1").withoutTerminator(), {}},
      {"no terminator: another byte follows the last slot",
       DbfBuilder("A C 1, B C 1").withoutTerminator().headerLength(97), {}},
      {"header length ending at a slot inside the descriptors",
       DbfBuilder("A C 1, B C 1, C C 1, D C 1").headerLength(128), {}},
      {"header length ending inside a descriptor",
       DbfBuilder("A C 1, B C 1, C C 1, D C 1").headerLength(130), {}},
      {"version 0x30: a type byte 0 ends the list",
       DbfBuilder("A C 1, B C 2, C C 3").version(0x30).descriptorByte(2, 11, 0),
       {{"A", K::Character, 1, 0, 1}, {"B", K::Character, 2, 0, 2}}},
      {"the longest record fits", DbfBuilder("A C 1").descriptorByte(0, 16, 0xFE).descriptorByte(0, 17, 0xFF),
       {{"A", K::Character, 65534, 0, 1}}},
      {"type Y", DbfBuilder("A Y 8"), {}},
      {"type T", DbfBuilder("A T 8"), {}},
      {"lower-case type c", DbfBuilder("A c 8"), {}},
      {"type byte 0 outside version 0x30", DbfBuilder("A C 1, B C 1").descriptorByte(1, 11, 0), {}},
      {"version 0x30 list that ends before its first field",
       DbfBuilder("A C 1").version(0x30).descriptorByte(0, 11, 0), {}},
      {"empty name", DbfBuilder("A C 1").descriptorByte(0, 0, 0), {}},
      {"name of blanks and line ends",
       DbfBuilder("A C 1").descriptorByte(0, 0, '\r').descriptorByte(0, 1, '\n'), {}},
      {"name starting with a blank", DbfBuilder("A C 1").descriptorByte(0, 0, ' ').descriptorByte(0, 1, 'X'), {}},
      {"terminator in the first slot", DbfBuilder("A C 1").descriptorByte(0, 0, 0x0D), {}},
      {"header length 40 leaves no slot", DbfBuilder("A C 1").headerLength(40), {}},
      {"record longer than 65535 bytes",
       DbfBuilder("A C 1, B C 1").descriptorByte(0, 16, 0xFF).descriptorByte(0, 17, 0xFF), {}},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto list = DecodeFields(c.table);
    // A list is expected exactly when the case lists fields; an empty expectation means nullopt.
    ASSERT_EQ(list.has_value(), !c.fields.empty());
    if (!list) continue;
    ASSERT_EQ(list->fields.size(), c.fields.size());
    // Starts at 1 for the deletion flag byte, so the decoded record length must be 1 plus every
    // expected field length.
    uint32_t recordLength = 1;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const FieldDesc& got = list->fields[i];
      const FieldExpectation& want = c.fields[i];
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.kind, want.kind) << want.name;
      EXPECT_EQ(got.length, want.length) << want.name;
      EXPECT_EQ(got.decimals, want.decimals) << want.name;
      EXPECT_EQ(got.offset, want.offset) << want.name;
      recordLength += want.length;
    }
    EXPECT_EQ(list->recordLength, recordLength);
  }
}

TEST(FieldDescriptors, AMemoFieldMarksTheTable) {
  // hasMemoField comes from an M field alone, apart from the header's hasMemo.
  EXPECT_TRUE(DecodeFields(DbfBuilder("A C 1, B M 10"))->hasMemoField);
  EXPECT_FALSE(DecodeFields(DbfBuilder("A C 1, B N 10"))->hasMemoField);
}

TEST(RecordCount, ComesFromTheFileSizeAndWholeRecordsOnly) {
  struct Case {
    uint64_t size;
    uint32_t count;
  };
  // Header 65 bytes, records of 10 bytes.
  const Case cases[] = {
      {65, 0},   {66, 0},  {75, 1},  {76, 1},  {95, 3},
      {94, 2},   {64, 0},  {10, 0},  {0, 0},
      {65 + 10ULL * 0xFFFFFFFFULL, 0xFFFFFFFEu},  // the blank record still needs a number
  };
  // With header 65 and length 10: size 95 gives 3, 94 gives 2 because a partial record is dropped,
  // and 64 gives 0. 0xFFFFFFFF whole records are capped at 0xFFFFFFFE.
  for (const Case& c : cases) {
    EXPECT_EQ(dbf::RecordCountFromSize(c.size, 65, 10), c.count) << "size " << c.size;
  }
}

TEST(RecordOffset, IsComputedIn64Bits) {
  EXPECT_EQ(dbf::RecordOffset(65, 10, 1), 65u);
  EXPECT_EQ(dbf::RecordOffset(65, 10, 3), 85u);
  // (0xFFFFFFFF - 1) × 65535 is far beyond 32 bits, so a narrower product would wrap.
  EXPECT_EQ(dbf::RecordOffset(65535, 65535, 0xFFFFFFFFu), 65535u + 0xFFFFFFFEULL * 65535u);
}

TEST(BlankRecord, BinaryFieldsGetZerosAndTheRestBlanks) {
  const auto list = DecodeFields(DbfBuilder("C C 2, M M 4, T M 10, D D 3, E D 8, I I 2, B B 8, L L 1"));
  ASSERT_TRUE(list);
  // Filled with 'x' first, so any byte FillBlankRecord leaves unwritten shows up in the
  // comparison.
  std::vector<uint8_t> record(list->recordLength, 'x');
  dbf::FillBlankRecord(list->fields, record);
  // In order: the blank flag byte, C blanks, the 4-byte Memo zeros, the 10-byte Memo blanks, the
  // 3-byte Date zeros, the 8-byte Date blanks, Integer zeros, Double zeros and the Logical blank.
  const std::string expected = std::string(" ") + "  " + std::string(4, '\0') + std::string(10, ' ') +
                               std::string(3, '\0') + std::string(8, ' ') + std::string(2, '\0') +
                               std::string(8, '\0') + " ";
  EXPECT_EQ(std::string(record.begin(), record.end()), expected);
}

TEST(DeletionFlag, StarAndDAreDeletedDAndEAreEncrypted) {
  const struct {
    uint8_t flag;
    bool deleted;
    bool encrypted;
  } cases[] = {{'*', true, false}, {'D', true, true}, {'E', false, true}, {' ', false, false}, {'x', false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(dbf::FlagMeansDeleted(c.flag), c.deleted) << c.flag;
    EXPECT_EQ(dbf::FlagHasEncryptedMark(c.flag), c.encrypted) << c.flag;
  }
}

TEST(HeaderImage, RewriteZeroesReservedBytesAndSetsTheFlags) {
  dbf::HeaderImage image;
  image.version = 0x30;
  image.year = 2161;  // 261 years past 1900: kept modulo 256
  image.month = 12;
  image.day = 31;
  image.recordCount = 0x01020304;
  image.headerLength = 0x0141;
  image.recordLength = 0x0203;
  image.productionIndex = true;
  image.hasMemo = true;
  image.language = 0x57;
  const auto bytes = dbf::EncodeHeader(image);
  // The year byte is 5, and the record count is stored low byte first as 4, 3, 2, 1. Header and
  // record lengths follow the same order. The flags byte 3 is production index 1 plus memo 2.
  const uint8_t expected[32] = {0x30, 5, 12, 31, 4, 3, 2, 1, 0x41, 0x01, 0x03, 0x02, 0, 0, 0, 0,
                                0,    0, 0,  0,  0, 0, 0, 0, 0,    0,    0,    0,    3, 0x57, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
            std::vector<uint8_t>(std::begin(expected), std::end(expected)));

  image.version = 0x83;  // the memo flag bit belongs to version 0x30 only
  // Only the production index bit is left.
  EXPECT_EQ(dbf::EncodeHeader(image)[dbf::kTableFlagsOffset], 1);
}

// In the rows for schemes 0, 1, 2, 4 and 5, record 3's lock lies at the header lock plus 3 and the
// file lock starts one byte past the header lock. Scheme 3 puts record 3 at the header lock plus
// the record's file offset 140, or, with a production index, three bytes below the header lock.
// Scheme 0 expects the same ranges as scheme 1.
TEST(LockLayout, EachSchemePlacesItsLocksBeyondTheRecords) {
  struct Case {
    int scheme;
    bool productionIndex;
    uint64_t header, record3, fileStart, fileLength;
  };
  // Header length 100, record length 20: record 3 starts at 140.
  const Case cases[] = {
      {1, false, 1000000000, 1000000003, 1000000001, 1000000000},
      {2, true, 1000000000, 1000000003, 1000000001, 1000000000},
      {3, false, 1073741824, 1073741824 + 140, 1073741825, 1073741821},
      {3, true, 2147483646, 2147483643, 2147483646 - 134217727, 134217727},
      {4, false, 4000000000, 4000000003, 4000000001, 294967295},
      {5, false, 9223372032559808513ULL, 9223372032559808516ULL, 9223372032559808514ULL, 2147483646},
      {0, false, 1000000000, 1000000003, 1000000001, 1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " index " << c.productionIndex);
    // Built from the scheme number, the production index setting, header length 100 and record
    // length 20.
    const LockLayout layout{c.scheme, c.productionIndex, 100, 20};
    EXPECT_EQ(layout.header().offset, c.header);
    EXPECT_EQ(layout.header().length, 1u);
    EXPECT_EQ(layout.record(3).offset, c.record3);
    EXPECT_EQ(layout.record(3).length, 1u);
    EXPECT_EQ(layout.file().offset, c.fileStart);
    // Header and record locks are always one byte long; only the file lock's length varies by
    // case.
    EXPECT_EQ(layout.file().length, c.fileLength);
  }
}

}  // namespace
}  // namespace vk
