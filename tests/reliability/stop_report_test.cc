// A run that ends before the end of the table says what it left there, in
// one line after the lines of the cancel or the quit: which records are
// exchanged out of how many, which one is partly done, and that the rest are
// unchanged. Each test stops a real run at a record chosen at random and
// holds the line's words against the bytes of the file.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <random>
#include <string>

#include "testing/temp_dir.h"
#include "tests/e2e/tmux_tool.h"
#include "tests/e2e/tool_process.h"
#include "tests/reliability/long_table.h"
#include "tests/reliability/stop_line.h"
#include "tests/e2e/io_fault_environment.h"
#include "tests/reliability/test_support.h"

namespace vk {
namespace {

using e2e::TmuxPresent;
using e2e::TmuxTool;

constexpr uint32_t kLongRun = 400000;
// Records that the stop may come after; the rest of the run is long enough
// for the stop to land before its end.
constexpr uint32_t kStopRange = 200000;

uint32_t RandomRecord(std::mt19937& random, uint32_t last) {
  return std::uniform_int_distribution<uint32_t>(1, last)(random);
}

// "" when the line parses and the file holds exactly what it says.
std::string CheckLineAgainstFile(const LongTable& table, const std::string& line,
                                 const std::string& file) {
  const std::optional<StopClaim> claim = ParseStopLine(line);
  if (!claim) return "not a stop line: \"" + line + "\"";
  return table.CheckClaim(file, *claim);
}

TEST(StopReport, ASignalAtARandomRecordIsReportedAsTheFileHoldsIt) {
  std::mt19937 random = SeededRandom();
  const LongTable table(kLongRun);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const uint32_t after = RandomRecord(random, kStopRange);
    SCOPED_TRACE(std::string(strsignal(signal)) + " after record " + std::to_string(after));
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    ToolProcess tool(dir.path());
    ASSERT_TRUE(table.WaitForExchange(dir.at("zo.dbf"), after));
    tool.signal(signal);
    const e2e::ToolRun run = tool.wait();

    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    // The cancel's lines stay as they were, and the line follows them.
    const std::string line = FindStopLine(run.err);
    EXPECT_EQ(run.err.rfind("\r\nCancelled at: MAIN (", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("\r\n" + line + "\r\n"), run.err.find("\r\n", 2)) << run.err;
    EXPECT_TRUE(run.err.ends_with(line + "\r\n")) << run.err;
    EXPECT_EQ(CheckLineAgainstFile(table, line, dir.readFile("zo.dbf")), "") << line;
  }
}

// A file-size limit makes the write of the records from a random byte on
// fail (one record cut short there when the byte is inside it): the run
// ends with the write error, and the line names the first record that the
// file did not receive.
TEST(StopReport, AWriteThatFailsAtARandomRecordIsTheFirstNotExchanged) {
  std::mt19937 random = SeededRandom();
  const LongTable table(kLongRun);
  for (const bool insideARecord : {false, true}) {
    const uint32_t failing = RandomRecord(random, kLongRun);
    const uint32_t cut = insideARecord ? RandomRecord(random, 30) : 0;
    SCOPED_TRACE("limit at record " + std::to_string(failing) + ", byte " + std::to_string(cut));
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    ToolOptions options;
    options.fileSizeLimit = table.recordOffset(failing) + cut;
    const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string line = FindStopLine(run.err);
    EXPECT_TRUE(run.err.ends_with("\r\n" + line + "\r\n")) << run.err;
    const std::optional<StopClaim> claim = ParseStopLine(line);
    ASSERT_TRUE(claim) << line;
    EXPECT_TRUE(claim->writeFailed) << line;
    EXPECT_EQ(claim->exchanged, failing - 1) << line;
    EXPECT_EQ(table.CheckClaim(dir.readFile("zo.dbf"), *claim), "") << line;
  }
}

// A record that cannot be read ends the run through the handler (Quit, as
// there is no terminal to ask) at that record.
TEST(StopReport, QuitAfterAReadErrorAtARandomRecordLeavesTheRecordsBeforeItExchanged) {
  std::mt19937 random = SeededRandom();
  const LongTable table(kLongRun);
  const uint32_t failing = RandomRecord(random, kLongRun);
  SCOPED_TRACE("read error at record " + std::to_string(failing));
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  ToolOptions options;
  options.environment = IoFaultEnvironment(VK_IO_FAULT_SHIM, "VK_FAIL_READ", "zo.dbf");
  options.environment.push_back("VK_BAD_OFFSET=" + std::to_string(table.recordOffset(failing)));
  const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("Error DBFNTX/1010  Read error: zo.dbf"), std::string::npos) << run.err;
  const std::string line = FindStopLine(run.err);
  EXPECT_TRUE(run.err.ends_with("\r\n" + line + "\r\n")) << run.err;
  const std::optional<StopClaim> claim = ParseStopLine(line);
  ASSERT_TRUE(claim) << line;
  EXPECT_EQ(claim->exchanged, failing - 1) << line;
  EXPECT_EQ(table.CheckClaim(dir.readFile("zo.dbf"), *claim), "") << line;
  // error.log keeps its layout: the line is not in it.
  EXPECT_EQ(dir.readFile("error.log").find(line), std::string::npos);
}

// Every record was written, but the system refused the flush or the close
// of the table: the line says so.
TEST(StopReport, AFlushOrCloseThatFailsAfterEveryRecordIsSaid) {
  const LongTable table(1000);
  for (const char* variable : {"VK_FAIL_FSYNC", "VK_FAIL_CLOSE"}) {
    SCOPED_TRACE(variable);
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    ToolOptions options;
    options.environment = IoFaultEnvironment(VK_IO_FAULT_SHIM, variable, "zo.dbf");
    const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string line = FindStopLine(run.err);
    EXPECT_TRUE(run.err.ends_with("\r\n" + line + "\r\n")) << run.err;
    const std::optional<StopClaim> claim = ParseStopLine(line);
    ASSERT_TRUE(claim) << line;
    EXPECT_EQ(claim->exchanged, table.records()) << line;
    EXPECT_TRUE(claim->unconfirmed) << line;
    EXPECT_EQ(table.CheckClaim(dir.readFile("zo.dbf"), *claim), "") << line;
  }
}

TEST(StopReport, ARunThatReachesTheEndSaysNothing) {
  const LongTable table(1000);
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  const e2e::ToolRun run = ToolProcess(dir.path()).wait();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

TEST(StopReport, ARunThatStopsBeforeTheTableIsOpenSaysNothingAboutIt) {
  TempDir dir;  // no table: the open fails, and the run ends through the handler
  const e2e::ToolRun run = ToolProcess(dir.path()).wait();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Open error: zo.dbf"), std::string::npos) << run.err;
  EXPECT_EQ(FindStopLine(run.err), "") << run.err;
}

class StopReportOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(StopReportOnATerminal, TheBreakKeyAtARandomRecordIsReportedOnTheScreenOnce) {
  std::mt19937 random = SeededRandom();
  const LongTable table(kLongRun);
  const uint32_t after = RandomRecord(random, kStopRange);
  SCOPED_TRACE("break key after record " + std::to_string(after));
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  TmuxTool tool(dir);
  ASSERT_TRUE(table.WaitForExchange(dir.at("zo.dbf"), after));
  tool.keys("\x1c");  // Ctrl+\ in raw mode
  EXPECT_EQ(tool.waitForExit(), 0);
  const e2e::TmuxScreen screen = tool.screen();
  const int cancelled = TmuxTool::RowWith(screen, "Cancelled at: MAIN (");
  ASSERT_GE(cancelled, 0);
  const std::string below = TmuxTool::TextFrom(screen, cancelled + 1);
  const std::string line = FindStopLine(below);
  EXPECT_EQ(below.rfind(line, 0), 0u) << "the line is right under the cancel's";
  EXPECT_EQ(below.find(line, 1), std::string::npos) << "the line is shown twice";
  EXPECT_EQ(CheckLineAgainstFile(table, line, dir.readFile("zo.dbf")), "") << line;
}

// With the error output sent to a file, the cancel's lines go there alone;
// the line on the table goes there too and on the screen, in the same words.
TEST_F(StopReportOnATerminal, WithTheErrorOutputInAFileTheLineIsOnTheScreenAndInTheFile) {
  std::mt19937 random = SeededRandom();
  const LongTable table(kLongRun);
  const uint32_t after = RandomRecord(random, kStopRange);
  SCOPED_TRACE("break key after record " + std::to_string(after));
  TempDir dir;
  TempDir errorFile;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  TmuxTool tool(dir, {}, "2>" + errorFile.at("err"));
  ASSERT_TRUE(table.WaitForExchange(dir.at("zo.dbf"), after));
  tool.keys("\x1c");  // Ctrl+\ in raw mode
  EXPECT_EQ(tool.waitForExit(), 0);
  const std::string err = errorFile.readFile("err");
  const std::string line = FindStopLine(err);
  EXPECT_EQ(err.rfind("\r\nCancelled at: MAIN (", 0), 0u) << err;
  EXPECT_TRUE(err.ends_with(")\r\n" + line + "\r\n")) << err;
  const e2e::TmuxScreen screen = tool.screen();
  EXPECT_LT(TmuxTool::RowWith(screen, "Cancelled at"), 0) << "the cancel's lines are in the file";
  EXPECT_EQ(FindStopLine(TmuxTool::TextFrom(screen, 0)), line);
  EXPECT_EQ(CheckLineAgainstFile(table, line, dir.readFile("zo.dbf")), "") << line;
}

}  // namespace
}  // namespace vk
