// A run whose table needs more memory than the process may have: a memo text
// larger than the address space left to the tool. The allocation is refused,
// the tool reports the fatal error and ends at once, and the table and the
// memo file stay as they were (the record in progress was never written).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/tool_process.h"
#include "tests/reliability/memo_text.h"
#include "tests/reliability/stop_line.h"
#include "tests/reliability/test_support.h"

namespace vk {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kLimit = 32 * kMiB;      // start-up needs well under a third of it
constexpr uint64_t kTextLength = 48 * kMiB;  // one text, without an end mark, to the file's end

// The memo file's header block: the file itself is too large to read whole.
std::string MemoHeader(const TempDir& dir) {
  std::ifstream in(dir.at("zo.dbt"), std::ios::binary);
  std::string header(512, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  return header;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // it reserves far more address space than any limit
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(MemoryLimit, ATextLargerThanTheMemoryLeftEndsTheRunWithTheFatalReport) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot apply under ASan";
  for (const bool errorOpen : {true, false}) {
    SCOPED_TRACE(errorOpen ? "error output open" : "error output closed");
    TempDir dir;
    DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
        .version(0x83)
        .record({MemoBlock(1), "", ""})
        .writeTo(dir.at("zo.dbf"));
    DbtBuilder().nextFree(2).writeTo(dir.at("zo.dbt"));
    std::filesystem::resize_file(dir.at("zo.dbt"), 512 + kTextLength);  // zeros, no 0x1A
    const std::string table = dir.readFile("zo.dbf");
    const std::string memoHeader = MemoHeader(dir);

    ToolOptions options;
    options.addressSpaceLimit = kLimit;
    if (!errorOpen) options.closedStreams = {2};
    ToolProcess tool(dir.path(), options);
    const e2e::ToolRun run = tool.wait();

    EXPECT_EQ(run.exitCode, 1);
    if (errorOpen) {
      EXPECT_EQ(run.err,
                "\r\nUnrecoverable error 9006: vk_xgrab can't allocate memory\r\n"
                "Called from MAIN(15)\r\n"
                "No record of 1 exchanged; record 1 unchanged.\r\n");
    }
    EXPECT_EQ(dir.readFile("zo.dbf"), table);
    EXPECT_EQ(std::filesystem::file_size(dir.at("zo.dbt")), 512 + kTextLength);
    EXPECT_EQ(MemoHeader(dir), memoHeader);
    EXPECT_FALSE(std::filesystem::exists(dir.at("error.log")));
  }
}

// The text too large for the memory left stands in a record chosen at
// random: the records before it were exchanged, and the fatal report ends
// with the line that says so.
TEST(MemoryLimit, TheFatalReportSaysWhichRecordsAreExchanged) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot apply under ASan";
  constexpr uint32_t kRecords = 6;
  std::mt19937 random = SeededRandom();
  const uint32_t large = std::uniform_int_distribution<uint32_t>(1, kRecords)(random);
  SCOPED_TRACE("the large text in record " + std::to_string(large));
  TempDir dir;
  DbtBuilder memo;
  std::vector<std::string> komu;
  std::vector<std::string> trasa;
  uint32_t lastBlock = 0;
  for (uint32_t n = 1; n <= kRecords; ++n) {
    lastBlock = memo.add("komu " + std::to_string(n));
    komu.push_back(MemoBlock(lastBlock));
    lastBlock = memo.add("trasa " + std::to_string(n));
    trasa.push_back(MemoBlock(lastBlock));
  }
  // The large text: zeros without an end mark, from the block after the others to the file's end.
  const uint32_t largeBlock = lastBlock + 1;
  memo.rawAt(largeBlock, std::string(1, '\0'));
  komu[large - 1] = MemoBlock(largeBlock);
  DbfBuilder layout = DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10").version(0x83);
  for (uint32_t n = 1; n <= kRecords; ++n) layout.record({komu[n - 1], "", trasa[n - 1]});
  layout.writeTo(dir.at("zo.dbf"));
  memo.writeTo(dir.at("zo.dbt"));
  std::filesystem::resize_file(dir.at("zo.dbt"), 512 * uint64_t{largeBlock} + kTextLength);
  const std::string table = dir.readFile("zo.dbf");

  ToolOptions options;
  options.addressSpaceLimit = kLimit;
  const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

  EXPECT_EQ(run.exitCode, 1);
  const std::string report =
      "\r\nUnrecoverable error 9006: vk_xgrab can't allocate memory\r\nCalled from MAIN(15)\r\n";
  ASSERT_EQ(run.err.rfind(report, 0), 0u) << run.err;
  const std::string line = run.err.substr(report.size());
  const std::optional<StopClaim> claim = ParseStopLine(line.substr(0, line.find('\r')));
  ASSERT_TRUE(claim) << line;
  EXPECT_TRUE(line.ends_with(".\r\n")) << line;
  EXPECT_EQ(claim->records, kRecords);
  EXPECT_EQ(claim->exchanged, large - 1) << line;
  EXPECT_EQ(claim->partlyStores, -1) << line;
  EXPECT_FALSE(claim->writeFailed) << line;
  // The records it names as exchanged hold their texts exchanged; the others
  // are byte for byte as they were.
  const std::string after = dir.readFile("zo.dbf");
  const std::string memoAfter = dir.readFile("zo.dbt");
  for (uint32_t n = 1; n <= kRecords; ++n) {
    const std::string record = after.substr(layout.recordOffset(n), layout.recordLength());
    if (n <= claim->exchanged) {
      EXPECT_EQ(MemoText(memoAfter, std::string_view(record).substr(1, 10)),
                "trasa " + std::to_string(n));
      EXPECT_EQ(MemoText(memoAfter, std::string_view(record).substr(21, 10)),
                "komu " + std::to_string(n));
    } else {
      EXPECT_EQ(record, table.substr(layout.recordOffset(n), layout.recordLength())) << n;
    }
  }
}

// A text takes about twice its length at the most: read into pieces that are
// joined once, and written from where it is. Under a limit that leaves room
// for that, the run exchanges a text of 48 MiB and ends as a clean run.
TEST(MemoryLimit, ATextNeedsAboutTwiceItsLength) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot apply under ASan";
  TempDir dir;
  DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
      .version(0x83)
      .record({MemoBlock(1), "", ""})
      .writeTo(dir.at("zo.dbf"));
  DbtBuilder().nextFree(2).writeTo(dir.at("zo.dbt"));
  std::filesystem::resize_file(dir.at("zo.dbt"), 512 + kTextLength);

  ToolOptions options;
  options.addressSpaceLimit = 2 * kTextLength + 3 * kLimit / 4;
  ToolProcess tool(dir.path(), options);
  const e2e::ToolRun run = tool.wait();

  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string table = dir.readFile("zo.dbf");
  const std::string memo = dir.readFile("zo.dbt");
  const std::string_view record = std::string_view(table).substr(table.size() - 32, 31);
  EXPECT_EQ(MemoText(memo, record.substr(1, 10)), "");
  EXPECT_EQ(MemoText(memo, record.substr(21, 10)), std::string(kTextLength, '\0'));
}

}  // namespace
}  // namespace vk
