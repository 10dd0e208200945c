// A FoxPro memo file renamed to zo.dbt, as the open error of a version 0x30
// table with its zo.fpt invites: its blocks are 64 bytes and begin with a
// type and a big-endian length, so read as this format's texts they would
// all be empty, and the run would store them back empty. The run refuses
// the file as corrupt and changes neither file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A FoxPro memo file with 64-byte blocks: the 512-byte header (next free
// block, then the block size in bytes 6-7, both big-endian), then one text
// per block from block 8 on, each behind its type 1 and its length.
std::string FoxProMemo(uint16_t blockSize, const std::vector<std::string>& texts) {
  std::string memo(512, '\0');
  for (const std::string& text : texts) {
    std::string block = BigEndian32(1) + BigEndian32(static_cast<uint32_t>(text.size())) + text;
    block.resize((block.size() + blockSize - 1) / blockSize * blockSize, '\0');
    memo += block;
  }
  const std::string next = BigEndian32(static_cast<uint32_t>(memo.size() / blockSize));
  memo.replace(0, 4, next);
  memo[6] = static_cast<char>(blockSize >> 8);
  memo[7] = static_cast<char>(blockSize & 0xFF);
  return memo;
}

TEST(FoxProMemo, ARenamedFptFileIsRefusedAndNothingIsWritten) {
  const struct {
    const char* what;
    uint16_t blockSize;
  } cases[] = {
      {"FoxPro's usual 64-byte blocks", 64},
      {"blocks of 512 bytes, as this format's", 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const uint32_t first = 512 / c.blockSize;
    const uint32_t second = first + 1;
    const std::string table = DbfBuilder("KOMU M 4, AUTO M 4, TRASA M 4")
                                  .version(0x30)
                                  .tableFlags(2)
                                  .record({MemoBlockBinary(first), MemoBlockBinary(0),
                                           MemoBlockBinary(second)})
                                  .bytes();
    const std::string memo = FoxProMemo(c.blockSize, {"first text", "second text"});
    WriteFileBytes(dir.at("zo.dbf"), table);
    WriteFileBytes(dir.at("zo.dbt"), memo);

    const e2e::ToolRun run = e2e::RunTool(dir.path());

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("\r\nError DBFNTX/1012  Corruption detected: zo.dbt\r\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(dir.readFile("error.log").find("\r\nInvolved File ...: zo.dbt\r\n"), std::string::npos);
    EXPECT_EQ(dir.readFile("zo.dbf"), table);
    EXPECT_EQ(dir.readFile("zo.dbt"), memo);
  }
}

}  // namespace
}  // namespace vk
