// What the terminal shows when the tool has ended, with its standard error on
// the terminal: whatever it wrote last stays visible, and the cursor stands at
// the start of the line after it, so the shell's prompt covers nothing. Text
// for standard error (the INFO lines, the cancel and fatal reports) is drawn
// with the rest, so the handler's lines after it are not garbled.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "testing/address_sanitizer.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/tmux_tool.h"
#include "tests/reliability/long_table.h"
#include "tests/reliability/stop_line.h"

namespace vk {
namespace {

using e2e::TmuxCursor;
using e2e::TmuxScreen;
using e2e::TmuxTool;

class TerminalEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  }

  // The rows from `first` on are `lines`, and the cursor stands at the start
  // of the row after them.
  static void ExpectLastLines(const TmuxTool& tool, const std::vector<std::string>& lines) {
    const TmuxScreen screen = tool.screen();
    const int first = TmuxTool::RowWith(screen, lines.front());
    ASSERT_GE(first, 0) << "not on the screen: " << lines.front();
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(screen[static_cast<size_t>(first) + i], lines[i]) << "row " << first + i;
    }
    const TmuxCursor cursor = tool.cursor();
    EXPECT_EQ(cursor.row, first + static_cast<int>(lines.size()));
    EXPECT_EQ(cursor.col, 0);
  }

  TempDir dir_;
};

TEST_F(TerminalEndTest, ACleanRunLeavesTheCursorWhereItWas) {
  DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"a", "b", "c"}).writeTo(dir_.at("zo.dbf"));
  TmuxTool tool(dir_);
  EXPECT_EQ(tool.waitForExit(), 0);
  EXPECT_EQ(tool.screen(), TmuxScreen(25));
  EXPECT_EQ(tool.cursor().row, 0);
  EXPECT_EQ(tool.cursor().col, 0);
}

// The INFO lines, then the box, then Quit: the handler's lines stand whole
// below the INFO lines, and the error log's screen copy holds both.
TEST_F(TerminalEndTest, QuitAfterTheInfoLinesLeavesBothReadable) {
  TmuxTool tool(dir_, {"//INFO"});
  ASSERT_TRUE(tool.waitForText("Error DBFNTX/1001  Open error: zo.dbf"));
  tool.keys("q");
  EXPECT_EQ(tool.waitForExit(), 1);
  const TmuxScreen screen = tool.screen();
  EXPECT_EQ(screen[0], "Console: terminal driver, 25 rows x 80 columns");
  EXPECT_EQ(screen[1].rfind("veskaro ", 0), 0u) << screen[1];
  EXPECT_EQ(screen[2].rfind("Operating system: Linux ", 0), 0u) << screen[2];
  ExpectLastLines(tool, {"Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)", "",
                         "Error at ...: DBUSEAREA(0) in Module:",
                         "Called from : MAIN(12) in Module: VESKARO"});
  const std::string log = dir_.readFile("error.log");
  EXPECT_NE(log.find("\r\n|Console: terminal driver, 25 rows x 80 columns   "), std::string::npos);
  EXPECT_NE(log.find("\r\n|Called from : MAIN(12) in Module: VESKARO   "), std::string::npos);
}

TEST_F(TerminalEndTest, TheCancelReportIsNotCoveredByThePrompt) {
  const LongTable table(400000);
  WriteFileBytes(dir_.at("zo.dbf"), table.bytes());
  TmuxTool tool(dir_);
  ASSERT_TRUE(table.WaitForFirstExchange(dir_.at("zo.dbf")));
  tool.namedKey("C-\\");
  EXPECT_EQ(tool.waitForExit(), 0);
  const TmuxScreen screen = tool.screen();
  const int report = TmuxTool::RowWith(screen, "Cancelled at: MAIN (");
  ASSERT_GE(report, 0);
  EXPECT_TRUE(std::regex_match(screen[static_cast<size_t>(report)],
                               std::regex(R"(Cancelled at: MAIN \(1[4-9]\))")))
      << screen[static_cast<size_t>(report)];
  // Below it, the line on what the run left in the table, over as many rows
  // as it needs.
  const std::string below = TmuxTool::TextFrom(screen, report + 1);
  const std::string line = FindStopLine(below);
  ASSERT_FALSE(line.empty()) << below;
  std::vector<std::string> last = {screen[static_cast<size_t>(report)]};
  for (size_t at = 0; at < line.size(); at += TmuxTool::kColumns) {
    std::string row = line.substr(at, TmuxTool::kColumns);
    row.erase(row.find_last_not_of(' ') + 1);
    last.push_back(row);
  }
  ExpectLastLines(tool, last);
}

// A memo text larger than the memory left: the fatal report stays in view.
TEST_F(TerminalEndTest, TheFatalReportIsNotCoveredByThePrompt) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot apply under ASan";
  DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
      .version(0x83)
      .record({MemoBlock(1), "", ""})
      .writeTo(dir_.at("zo.dbf"));
  DbtBuilder().nextFree(2).writeTo(dir_.at("zo.dbt"));
  std::filesystem::resize_file(dir_.at("zo.dbt"), 512 + 48 * 1024 * 1024);
  TmuxTool tool(dir_, {}, "prlimit --as=33554432");
  EXPECT_EQ(tool.waitForExit(), 1);
  ExpectLastLines(tool, {"Unrecoverable error 9006: vk_xgrab can't allocate memory",
                         "Called from MAIN(15)", "No record of 1 exchanged; record 1 unchanged."});
}

}  // namespace
}  // namespace vk
