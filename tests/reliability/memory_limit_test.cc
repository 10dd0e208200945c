// A run whose table needs more memory than the process may have: a memo text
// larger than the address space left to the tool. The allocation is refused,
// the tool reports the fatal error and ends at once, and the table and the
// memo file stay as they were (the record in progress was never written).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/tool_process.h"
#include "tests/reliability/memo_text.h"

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
                "Called from MAIN(15)\r\n");
    }
    EXPECT_EQ(dir.readFile("zo.dbf"), table);
    EXPECT_EQ(std::filesystem::file_size(dir.at("zo.dbt")), 512 + kTextLength);
    EXPECT_EQ(MemoHeader(dir), memoHeader);
    EXPECT_FALSE(std::filesystem::exists(dir.at("error.log")));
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
