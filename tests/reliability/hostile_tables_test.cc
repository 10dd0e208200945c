// Damaged tables through the real tool, for the cases whose handling is this
// system's own choice: what the run does and what it leaves. Without a
// terminal a shown error ends the run with exit code 1 and error.log.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"
#include "tests/reliability/memo_text.h"

namespace vk {
namespace {

constexpr const char* kMemoFields = "KOMU M 10, AUTO M 10, TRASA M 10";

struct HostileCase {
  const char* what;
  std::string table;
  std::optional<std::string> memo;
  int exitCode;
  const char* logged;  // a text error.log must hold; nullptr: no log
  bool tableKept;      // the table file must be byte for byte as it was
  // KOMU's and TRASA's texts after the run, for memo tables.
  std::optional<std::pair<std::string, std::string>> texts = std::nullopt;
};

std::string ThreeFields(uint16_t headerLength) {
  return DbfBuilder("KOMU C 4, AUTO C 4, TRASA C 4")
      .headerLength(headerLength)
      .record({"kkkk", "aaaa", "tttt"})
      .bytes();
}

// Four fields and their terminator, with a header length that ends inside
// the descriptors.
std::string HeaderLengthCutShort(uint16_t headerLength) {
  std::string table = DbfBuilder("KOMU C 4, AUTO C 4, TRASA C 4, NOTE C 4")
                          .record({"kkkk", "aaaa", "tttt", "nnnn"})
                          .bytes();
  table[8] = static_cast<char>(headerLength & 0xFF);
  table[9] = static_cast<char>(headerLength >> 8);
  return table;
}

std::vector<HostileCase> Cases() {
  const std::string natural = ThreeFields(129);
  DbtBuilder kept;
  const uint32_t first = kept.add("first text");
  const uint32_t second = kept.add("second text");
  return {
      {"header length below 32: no descriptor slot", ThreeFields(20), std::nullopt, 1,
       "Corruption detected", true},
      {"descriptors cut short by the end of the file", ThreeFields(4000).substr(0, 150),
       std::nullopt, 1, "Corruption detected", true},
      {"file shorter than its header but with whole descriptors: an empty table",
       natural.substr(0, 128), std::nullopt, 0, nullptr, true},
      {"header length ending at a descriptor: record 1 would lie over the fourth",
       HeaderLengthCutShort(128), std::nullopt, 1, "Corruption detected", true},
      {"header length ending inside a descriptor", HeaderLengthCutShort(140), std::nullopt, 1,
       "Corruption detected", true},
      {"field lengths past 65535 bytes per record",
       DbfBuilder("KOMU C 65530, AUTO C 4, TRASA C 4").bytes(), std::nullopt, 1,
       "Corruption detected", true},
      {"memo block past the end of the memo file reads as an empty text",
       DbfBuilder(kMemoFields).version(0x83).record({MemoBlock(99999), "", MemoBlock(first)}).bytes(),
       kept.bytes(), 0, nullptr, false, {{"first text", ""}}},
      {"memo header's next free block 0: texts go after the end",
       DbfBuilder(kMemoFields).version(0x83).record({MemoBlock(first), "", MemoBlock(second)}).bytes(),
       DbtBuilder(kept).nextFree(0).bytes(), 0, nullptr, false, {{"second text", "first text"}}},
      {"memo header's next free block far beyond the end: texts go after the end",
       DbfBuilder(kMemoFields).version(0x83).record({MemoBlock(first), "", MemoBlock(second)}).bytes(),
       DbtBuilder(kept).nextFree(0x7FFFFFF0).bytes(), 0, nullptr, false,
       {{"second text", "first text"}}},
  };
}

TEST(HostileTables, EachEndsAsChosenAndKeepsWhatItMust) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), c.table);
    if (c.memo) WriteFileBytes(dir.at("zo.dbt"), *c.memo);

    const e2e::ToolRun run = e2e::RunTool(dir.path());

    EXPECT_EQ(run.exitCode, c.exitCode);
    const std::string log = dir.readFile("error.log");
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    const std::string table = dir.readFile("zo.dbf");
    EXPECT_EQ(table.size(), c.table.size());
    if (c.tableKept) {
      EXPECT_EQ(table, c.table);
    }
    if (c.texts) {
      // Texts are exchanged, and appended ones follow the end: no hole opens.
      const std::string memo = dir.readFile("zo.dbt");
      const std::string_view record = std::string_view(table).substr(table.size() - 32, 31);
      EXPECT_EQ(MemoText(memo, record.substr(1, 10)), c.texts->first);
      EXPECT_EQ(MemoText(memo, record.substr(11, 10)), "");
      EXPECT_EQ(MemoText(memo, record.substr(21, 10)), c.texts->second);
      EXPECT_LE(memo.size(), c.memo->size() + 2 * 512);
    }
  }
}

// A memo field naming a block past the last one a memo file can have ends
// the run before the record is touched: both files stay as they were.
TEST(HostileTables, AMemoBlockPastTheFormatEndsTheRunLeavingBothFiles) {
  DbtBuilder memo;
  const uint32_t first = memo.add("first text");
  const uint32_t second = memo.add("second text");
  const std::string binary = "KOMU M 4, AUTO M 4, TRASA M 4";
  const struct {
    const char* what;
    std::string table;
  } cases[] = {
      {"KOMU's ten digits would wrap to block 1, record 2's text",
       DbfBuilder(kMemoFields)
           .version(0x83)
           .record({"4294967297", MemoBlock(0), MemoBlock(second)})
           .record({MemoBlock(first), MemoBlock(0), MemoBlock(second)})
           .bytes()},
      {"AUTO's would wrap to block 2, where KOMU's text would go in place",
       DbfBuilder(kMemoFields)
           .version(0x83)
           .record({MemoBlock(first), "4294967298", MemoBlock(second)})
           .bytes()},
      {"four bytes naming the last block of the format",
       DbfBuilder(binary)
           .version(0x83)
           .record({MemoBlockBinary(0xFFFFFFFF), MemoBlockBinary(0), MemoBlockBinary(second)})
           .bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), c.table);
    WriteFileBytes(dir.at("zo.dbt"), memo.bytes());

    const e2e::ToolRun run = e2e::RunTool(dir.path());

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("\r\nError DBFNTX/1012  Corruption detected: zo.dbf\r\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(dir.readFile("zo.dbf"), c.table);
    EXPECT_EQ(dir.readFile("zo.dbt"), memo.bytes());
  }
}

// Two records name the last text of the memo file, which runs to the end of
// the file without a 0x1A. The copies the run appends must not become part
// of it: the second record still finds the text as it was.
TEST(HostileTables, AnUnmarkedLastTextKeepsItsLengthThroughTheRun) {
  const std::string text(100, 'u');
  const DbfBuilder table = DbfBuilder(kMemoFields)
                               .version(0x83)
                               .record({MemoBlock(1), MemoBlock(0), MemoBlock(0)})
                               .record({MemoBlock(1), MemoBlock(0), MemoBlock(0)});
  TempDir dir;
  table.writeTo(dir.at("zo.dbf"));
  WriteFileBytes(dir.at("zo.dbt"), DbtBuilder().rawAt(1, text).bytes());

  const e2e::ToolRun run = e2e::RunTool(dir.path());

  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string after = dir.readFile("zo.dbf");
  const std::string memo = dir.readFile("zo.dbt");
  for (const uint32_t n : {1u, 2u}) {
    SCOPED_TRACE(n);
    const std::string_view record = std::string_view(after).substr(table.recordOffset(n), 31);
    EXPECT_EQ(MemoText(memo, record.substr(1, 10)), "");
    EXPECT_EQ(MemoText(memo, record.substr(21, 10)), text);
  }
}

}  // namespace
}  // namespace vk
