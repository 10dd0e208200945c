// A run stopped from outside by a terminating signal: it takes the orderly
// cancel (the records so far written, the cancel report, the tables closed,
// the terminal given back as it was) and ends with 128 + the signal's
// number, so that no caller takes it for a finished run. The break key that
// the user types stays a cancel with exit code 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <optional>
#include <string>

#include "testing/temp_dir.h"
#include "tests/e2e/tmux_tool.h"
#include "tests/e2e/tool_process.h"
#include "tests/reliability/long_table.h"

namespace vk {
namespace {

using e2e::TmuxPresent;
using e2e::TmuxTool;
using Screen = e2e::TmuxScreen;

struct StopCase {
  int signal;
  int exitStatus;
};

constexpr StopCase kStopCases[] = {
    {SIGHUP, 129}, {SIGINT, 130}, {SIGQUIT, 131}, {SIGTERM, 143}};

// Long enough that the signal always lands while the run is still going,
// even on a loaded machine and in a sanitizer build.
constexpr uint32_t kLongRun = 400000;

TEST(StopSignal, WithoutATerminalTheRunIsCancelledAndEndsWithTheSignalsStatus) {
  const LongTable table(kLongRun);
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(strsignal(c.signal));
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    ToolProcess tool(dir.path());
    ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
    tool.signal(c.signal);
    const e2e::ToolRun run = tool.wait();

    EXPECT_EQ(run.signal, 0) << "the signal killed the tool";
    EXPECT_EQ(run.exitCode, c.exitStatus);
    EXPECT_EQ(run.err.find("\r\nCancelled at: MAIN ("), 0u) << run.err;
    uint32_t exchanged = 0;
    EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
    EXPECT_LT(exchanged, table.records()) << "the run was not cancelled";
  }
}

class StopOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  }
};

// The terminal modes line by line, as `stty -a` printed them before the tool
// started and after it ended; they must be the same.
void ExpectModesRestored(const TmuxTool& tool) {
  const std::string before = tool.modesBefore();
  ASSERT_NE(before.find(" icanon"), std::string::npos) << "the shell's terminal is not cooked";
  EXPECT_EQ(tool.modesAfter(), before);
}

TEST_F(StopOnATerminal, ASignalFromAnotherShellGivesTheTerminalBack) {
  const LongTable table(kLongRun);
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(strsignal(c.signal));
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    TmuxTool tool(dir);
    ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
    tool.signal(c.signal);
    EXPECT_EQ(tool.waitForExit(), c.exitStatus);
    ExpectModesRestored(tool);
    EXPECT_GE(TmuxTool::RowWith(tool.screen(), "Cancelled at: MAIN ("), 0);
    uint32_t exchanged = 0;
    EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
  }
}

TEST_F(StopOnATerminal, TheBreakKeyTypedByTheUserEndsWithCodeZero) {
  const LongTable table(kLongRun);
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  TmuxTool tool(dir);
  ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
  tool.keys("\x1c");  // Ctrl+\ in raw mode
  EXPECT_EQ(tool.waitForExit(), 0);
  ExpectModesRestored(tool);
  EXPECT_GE(TmuxTool::RowWith(tool.screen(), "Cancelled at: MAIN ("), 0);
}

// An alert box waits for an answer that a stopped run cannot get: the box
// goes, the run ends as if no choice could be made (the message, the calling
// chain, error.log), and the status is the signal's.
TEST_F(StopOnATerminal, ASignalEndsTheWaitOfTheAlertBox) {
  TempDir dir;  // no table: the open raises the error box
  TmuxTool tool(dir);
  ASSERT_TRUE(tool.waitForText("Error DBFNTX/1001  Open error: zo.dbf")) << "no alert box";
  tool.signal(SIGTERM);
  EXPECT_EQ(tool.waitForExit(), 143);
  ExpectModesRestored(tool);
  const Screen after = tool.screen();
  EXPECT_LT(TmuxTool::RowWith(after, "┌"), 0) << "the box is gone";
  EXPECT_GE(TmuxTool::RowWith(after, "Open error: zo.dbf (DOS Error 2)"), 0);
  EXPECT_NE(dir.readFile("error.log").find("Open error"), std::string::npos);
}

// Stopped and continued while the box waits: whoever had the terminal
// meanwhile may have put it back into line mode and written over the box.
// The tool takes its own modes again and draws the box again, so a q acts at
// once, without Enter. (SIGSTOP: the pane's process group has no parent
// outside it, so the system would drop a SIGTSTP; both stop the tool alike.)
TEST_F(StopOnATerminal, AStopWhileTheBoxWaitsIsFollowedByTheBoxAndItsKeysAgain) {
  TempDir dir;  // no table: the open raises the error box
  TmuxTool tool(dir);
  ASSERT_TRUE(tool.waitForText("Error DBFNTX/1001  Open error: zo.dbf")) << "no alert box";
  tool.signal(SIGSTOP);
  ASSERT_TRUE(tool.waitUntilStopped());
  tool.onTerminal("stty sane; printf '\\033[2J'");
  ASSERT_TRUE(tool.waitFor([](const Screen& s) { return TmuxTool::RowWith(s, "┌") < 0; }));
  tool.signal(SIGCONT);
  const std::optional<Screen> again = tool.waitForText("Error DBFNTX/1001  Open error: zo.dbf");
  ASSERT_TRUE(again) << "the box was not drawn again";
  EXPECT_EQ(TmuxTool::RowWith(*again, "┌"), 9);
  EXPECT_GE(TmuxTool::RowWith(*again, "Quit    Retry    Default"), 0);
  tool.keys("q");
  EXPECT_EQ(tool.waitForExit(), 1);
  ExpectModesRestored(tool);
  const Screen after = tool.screen();
  EXPECT_LT(TmuxTool::RowWith(after, "┌"), 0) << "the box is gone";
  EXPECT_GE(TmuxTool::RowWith(after, "Open error: zo.dbf (DOS Error 2)"), 0);
}

}  // namespace
}  // namespace vk
