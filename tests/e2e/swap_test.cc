// The tool's whole run on real files: what it changes, and what it never does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

using e2e::RunTool;

// Files in the directory besides the given ones (a run must create none).
std::vector<std::string> OtherFiles(const TempDir& dir, std::initializer_list<std::string> known) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

TEST(SwapRunTest, ExchangesKomuAndTrasaInEveryRecordAndBlanksAuto) {
  TempDir dir;
  const std::string fields = "KOMU C 12, AUTO C 12, TRASA C 12, KM N 5";
  DbfBuilder("KOMU C 12, AUTO C 12, TRASA C 12, KM N 5")
      .record({"Novak", "1B2 3456", "Praha-Brno", "  203"})
      .record({"Dvorak", "", "Olomouc", "   98"}, '*')  // deleted records are exchanged too
      .record({"", "2C3", "Plzen", "    1"}, 'E')       // an odd flag byte becomes a blank
      .writeTo(dir.at("zo.dbf"));

  const e2e::ToolRun run = RunTool(dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::string expected = DbfBuilder(fields)
                                   .record({"Praha-Brno", "", "Novak", "  203"})
                                   .record({"Olomouc", "", "Dvorak", "   98"}, '*')
                                   .record({"Plzen", "", "", "    1"}, ' ')
                                   .bytes();
  EXPECT_EQ(dir.readFile("zo.dbf"), expected);
  EXPECT_TRUE(OtherFiles(dir, {"zo.dbf"}).empty());
}

TEST(SwapRunTest, ValueThroughANarrowerAutoIsCutToAutosWidth) {
  TempDir dir;
  const std::string fields = "KOMU C 10, AUTO C 4, TRASA C 6";
  DbfBuilder(fields).record({"ABCDEFGHIJ", "xyz", "123456"}).writeTo(dir.at("zo.dbf"));

  ASSERT_EQ(RunTool(dir.path()).exitCode, 0);

  // KOMU gets TRASA padded to 10; TRASA gets KOMU's first min(10, 4, 6) bytes.
  EXPECT_EQ(dir.readFile("zo.dbf"), DbfBuilder(fields).record({"123456", "", "ABCD"}).bytes());
}

TEST(SwapRunTest, LeavesHeaderTailAndSizeUntouched) {
  TempDir dir;
  const std::string fields = "TRASA C 3, KOMU C 3, AUTO C 3";
  DbfBuilder builder(fields);
  builder.lastUpdate(1999, 12, 31)
      .storedRecordCount(7)  // a wrong stored count is neither trusted nor rewritten
      .language(0x57)
      .record({"abc", "def", "ghi"})
      .record({"jkl", "mno", "pqr"})
      .tail("\x1A" "tail");  // shorter than a record, so not counted as one
  builder.writeTo(dir.at("zo.dbf"));
  const std::string before = dir.readFile("zo.dbf");

  ASSERT_EQ(RunTool(dir.path()).exitCode, 0);

  const std::string after = dir.readFile("zo.dbf");
  ASSERT_EQ(after.size(), before.size());
  const std::size_t firstRecord = builder.recordOffset(1);
  const std::size_t end = builder.recordOffset(3);
  EXPECT_EQ(after.substr(0, firstRecord), before.substr(0, firstRecord));
  EXPECT_EQ(after.substr(end), before.substr(end));
  EXPECT_EQ(after.substr(firstRecord, end - firstRecord),
            DbfBuilder(fields).record({"def", "abc", "   "}).record({"mno", "jkl", "   "}).bytes().substr(
                firstRecord, end - firstRecord));
}

TEST(SwapRunTest, EmptyTableIsLeftAsItWas) {
  TempDir dir;
  DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").writeTo(dir.at("zo.dbf"));
  const std::string before = dir.readFile("zo.dbf");

  const e2e::ToolRun run = RunTool(dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(dir.readFile("zo.dbf"), before);
}

TEST(SwapRunTest, ArgumentsChangeNothing) {
  const std::string fields = "KOMU C 4, AUTO C 4, TRASA C 4";
  const std::string expected = DbfBuilder(fields).record({"two", "", "one"}).bytes();
  const std::vector<std::string> argumentSets[] = {
      {"zo.dbf"}, {"./zo.dbf"}, {"help", "version"}, {"//unknown", "x"}, {"//INFOX:5"}};
  for (const auto& args : argumentSets) {
    TempDir dir;
    DbfBuilder(fields).record({"one", "car", "two"}).writeTo(dir.at("zo.dbf"));
    const e2e::ToolRun run = RunTool(dir.path(), args);
    EXPECT_EQ(run.exitCode, 0) << args.front();
    EXPECT_EQ(dir.readFile("zo.dbf"), expected) << args.front();
  }
}

TEST(SwapRunTest, MemoFieldsAreExchangedThroughTheMemoFile) {
  TempDir dir;
  DbtBuilder memo;
  const uint32_t komu = memo.add("first text");
  const uint32_t trasa = memo.add(std::string(600, 'x'));  // spans blocks 2 and 3
  ASSERT_EQ(trasa, 2u);
  memo.writeTo(dir.at("zo.dbt"));
  DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
      .version(0x83)
      .record({MemoBlock(komu), MemoBlock(0), MemoBlock(trasa)})
      .writeTo(dir.at("zo.dbf"));
  const std::string memoBefore = dir.readFile("zo.dbt");

  ASSERT_EQ(RunTool(dir.path()).exitCode, 0);

  // AUTO (block 0) gets a copy of KOMU's text appended at block 4; KOMU gets a
  // copy of TRASA's 600 bytes appended at blocks 5-6 (too long to rewrite in
  // place); TRASA's short new text is rewritten in place at its block 2.
  EXPECT_EQ(dir.readFile("zo.dbf"),
            DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
                .version(0x83)
                .record({MemoBlock(5), MemoBlock(0), MemoBlock(trasa)})
                .bytes());
  const std::string memoAfter = dir.readFile("zo.dbt");
  const auto block = [&](uint32_t b, std::size_t n = 512) { return memoAfter.substr(b * 512, n); };
  ASSERT_EQ(memoAfter.size(), 7u * 512u);
  EXPECT_EQ(static_cast<uint8_t>(memoAfter[0]), 7);  // the next free block
  EXPECT_EQ(block(komu), memoBefore.substr(komu * 512, 512));
  EXPECT_EQ(block(2), "first text" + std::string(502, '\x1A'));
  EXPECT_EQ(block(3), memoBefore.substr(3 * 512, 512));  // the old tail stays behind
  EXPECT_EQ(block(4), "first text" + std::string(502, '\x1A'));
  EXPECT_EQ(block(5, 1024), std::string(600, 'x') + std::string(424, '\x1A'));
}

TEST(SwapRunTest, MissingTableEndsWithExitCodeOneAndCreatesNoTable) {
  TempDir dir;
  const e2e::ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.at("zo.dbf")));
  EXPECT_TRUE(std::filesystem::exists(dir.at("error.log")));
}

TEST(SwapRunTest, TableNameIsAskedForInLowerCase) {
  TempDir dir;
  DbfBuilder("KOMU C 4, AUTO C 4, TRASA C 4").record({"a", "b", "c"}).writeTo(dir.at("ZO.DBF"));
  const std::string before = dir.readFile("ZO.DBF");

  EXPECT_EQ(RunTool(dir.path()).exitCode, 1);  // a case-sensitive file system has no zo.dbf
  EXPECT_EQ(dir.readFile("ZO.DBF"), before);
}

}  // namespace
}  // namespace vk
