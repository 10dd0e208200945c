// Standard output or error that is a pipe nobody reads any more (the reader
// of `veskaro 2>&1 | head -c 1` gone, a log collector that died): a write
// there fails like any write, and the run ends in order all the same, with
// its tables written and closed, its error.log and its own exit status. The
// pipes here have lost their reader before the tool starts, so every write
// to them fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/tool_process.h"
#include "tests/reliability/long_table.h"

namespace vk {
namespace {

// Record 1 fails at its second store (text into a number field) after its
// first store changed AUTO: the record in hand must still reach the table.
const DbfBuilder kFailsAtRecordOne =
    DbfBuilder("KOMU N 5, AUTO N 5, TRASA C 8").record({"   12", "   34", "Praha"});

TEST(UnreadOutput, AFailingRunEndsAsItWouldWithAReader) {
  TempDir read;
  kFailsAtRecordOne.writeTo(read.at("zo.dbf"));
  const e2e::ToolRun withReader = ToolProcess(read.path()).wait();
  ASSERT_EQ(withReader.exitCode, 1);
  ASSERT_NE(withReader.err.find("Error DBFNTX/1020"), std::string::npos) << withReader.err;
  const std::string table = read.readFile("zo.dbf");
  ASSERT_NE(table, kFailsAtRecordOne.bytes()) << "the record in hand was not written";

  const std::vector<int> unread[] = {{2}, {1}, {1, 2}};
  for (const std::vector<int>& streams : unread) {
    SCOPED_TRACE(streams.size() == 2 ? "both" : streams[0] == 1 ? "output" : "error");
    TempDir dir;
    kFailsAtRecordOne.writeTo(dir.at("zo.dbf"));
    ToolOptions options;
    options.unreadStreams = streams;
    const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();
    EXPECT_EQ(run.signal, 0) << "the tool died of signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(dir.readFile("zo.dbf"), table);
    ASSERT_TRUE(std::filesystem::exists(dir.at("error.log")));
    EXPECT_NE(dir.readFile("error.log").find("\r\nDescription .....: Data type error\r\n"),
              std::string::npos);
  }
}

// The cancel report that a stop from outside writes goes nowhere; the status
// is still the signal's.
TEST(UnreadOutput, AStopFromOutsideEndsWithTheSignalsStatus) {
  const LongTable table(400000);
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  ToolOptions options;
  options.unreadStreams = {1, 2};
  ToolProcess tool(dir.path(), options);
  ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
  tool.signal(SIGTERM);
  const e2e::ToolRun run = tool.wait();

  EXPECT_EQ(run.signal, 0) << "the tool died of signal " << run.signal;
  EXPECT_EQ(run.exitCode, 143);
  uint32_t exchanged = 0;
  EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
}

}  // namespace
}  // namespace vk
