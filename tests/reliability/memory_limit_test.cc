// A run whose table needs more memory than the process may have: a memo text
// larger than the address space left to the tool. The allocation is refused,
// the tool reports the fatal error and ends at once, and the table and the
// memo file stay as they were (the record in progress was never written).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/tool_process.h"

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

}  // namespace
}  // namespace vk
