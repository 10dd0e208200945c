// The error handler on a real terminal: the tool runs in a private tmux
// server at 80 x 25, a test reads the screen and answers the alert boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fs/file_access.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/tmux_tool.h"

namespace vk {
namespace {

using e2e::TmuxPresent;
using e2e::TmuxTool;
using Screen = e2e::TmuxScreen;

bool FileThere(const TempDir& dir, const char* name) {
  return std::filesystem::exists(dir.at(name));
}

// The console lines after Quit, from the message on; the calling chain as given.
void ExpectQuitLines(const Screen& screen, const std::vector<std::string>& lines) {
  const int first = TmuxTool::RowWith(screen, lines[0]);
  ASSERT_GE(first, 0) << "the message was not printed";
  ASSERT_LE(first + static_cast<int>(lines.size()), 25);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(screen[static_cast<size_t>(first) + i], lines[i]) << "line " << i;
  }
}

class HandlerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir dir_;
};

const char* kOpenMessage = "Error DBFNTX/1001  Open error: zo.dbf";
const char* kGoTopMessage = "Error DBCMD/2001  Workarea not in use: DBGOTOP";

TEST_F(HandlerScreenTest, OpenErrorBoxAndQuit) {
  TmuxTool tool(dir_);
  const std::optional<Screen> box = tool.waitForText(kOpenMessage);
  ASSERT_TRUE(box) << "no alert box";
  std::string side;
  for (int i = 0; i < 39; ++i) side += "─";
  const std::string margin(19, ' ');
  const Screen expected = {
      margin + "┌" + side + "┐",
      margin + "│ Error DBFNTX/1001  Open error: zo.dbf │",
      margin + "│" + std::string(13, ' ') + "(DOS Error 2)" + std::string(13, ' ') + "│",
      margin + "│" + std::string(39, ' ') + "│",
      margin + "│       Quit    Retry    Default        │",
      margin + "└" + side + "┘",
  };
  EXPECT_EQ(Screen(box->begin() + 9, box->begin() + 15), expected);

  tool.keys("q");
  EXPECT_EQ(tool.waitForExit(), 1);
  const Screen after = tool.screen();
  ExpectQuitLines(after, {"Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)", "",
                          "Error at ...: DBUSEAREA(0) in Module:",
                          "Called from : MAIN(12) in Module: VESKARO"});
  EXPECT_LT(TmuxTool::RowWith(after, "┌"), 0) << "the box is gone";

  const std::string log = dir_.readFile("error.log");
  EXPECT_NE(log.find("\r\n" + std::string(30, '#') + " Video Screen Dump " + std::string(30, '#') +
                     "\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("\r\n+" + std::string(80, '-') + "+\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n|Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)"),
            std::string::npos);
  EXPECT_FALSE(FileThere(dir_, "zo.dbf"));
}

// The box and the keys belong to the terminal, whatever the standard streams
// are redirected to: the box is drawn, a key typed on the terminal answers
// it (a key waiting in a redirected input does not), and Quit's lines stand
// on the terminal, not in the files.
TEST_F(HandlerScreenTest, RedirectedStreamsLeaveTheBoxAndItsLinesOnTheTerminal) {
  const struct {
    const char* redirection;
    std::vector<std::string> files;  // left empty by the run
  } cases[] = {
      {">out.txt", {"out.txt"}},
      {"2>err.txt", {"err.txt"}},
      {">out.txt 2>err.txt", {"out.txt", "err.txt"}},
      {">out.txt 2>&1", {"out.txt"}},
      {"<keys.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirection);
    TempDir dir;
    dir.writeFile("keys.txt", "d\n");
    TmuxTool tool(dir, {c.redirection});
    ASSERT_TRUE(tool.waitForText("│       Quit    Retry    Default        │")) << "no alert box";
    tool.keys("q");
    EXPECT_EQ(tool.waitForExit(), 1);
    ExpectQuitLines(tool.screen(), {"Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)", "",
                                    "Error at ...: DBUSEAREA(0) in Module:",
                                    "Called from : MAIN(12) in Module: VESKARO"});
    for (const std::string& file : c.files) {
      EXPECT_TRUE(FileThere(dir, file.c_str())) << file;
      EXPECT_EQ(dir.readFile(file), "") << file;
    }
    EXPECT_TRUE(FileThere(dir, "error.log"));
  }
}

TEST_F(HandlerScreenTest, RetryAfterTheTableAppearsGoesOn) {
  TmuxTool tool(dir_);
  ASSERT_TRUE(tool.waitForText(kOpenMessage));
  DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"ab", "x", "cd"}).writeTo(dir_.at("zo.dbf"));
  tool.keys("r");
  EXPECT_EQ(tool.waitForExit(), 0);
  EXPECT_EQ(dir_.readFile("zo.dbf"),
            DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"cd", "", "ab"}).bytes());
  EXPECT_LT(TmuxTool::RowWith(tool.screen(), "Error"), 0);
  EXPECT_FALSE(FileThere(dir_, "error.log"));
}

// Default on the open leaves the work area empty; the next statement's error
// allows Quit and Default only.
TEST_F(HandlerScreenTest, DefaultOnTheOpenLeadsToWorkareaNotInUse) {
  for (const char* answer : {"q", "d"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    TmuxTool tool(dir);
    ASSERT_TRUE(tool.waitForText(kOpenMessage));
    tool.keys("d");
    const std::optional<Screen> box = tool.waitForText(kGoTopMessage);
    ASSERT_TRUE(box);
    const int options = TmuxTool::RowWith(*box, " Quit ");
    ASSERT_GE(options, 0);
    EXPECT_NE((*box)[static_cast<size_t>(options)].find(" Default "), std::string::npos);
    EXPECT_EQ((*box)[static_cast<size_t>(options)].find("Retry"), std::string::npos);

    tool.keys(answer);
    if (std::string(answer) == "q") {
      EXPECT_EQ(tool.waitForExit(), 1);
      ExpectQuitLines(tool.screen(), {kGoTopMessage, "", "Error at ...: DBGOTOP(0) in Module:",
                                      "Called from : MAIN(13) in Module: VESKARO"});
      EXPECT_TRUE(FileThere(dir, "error.log"));
    } else {
      EXPECT_EQ(tool.waitForExit(), 0);
      EXPECT_LT(TmuxTool::RowWith(tool.screen(), "Error"), 0);
      EXPECT_FALSE(FileThere(dir, "error.log"));
    }
    EXPECT_FALSE(FileThere(dir, "zo.dbf"));
  }
}

TEST_F(HandlerScreenTest, TableHeldByAnotherProcessIsPassedOverQuietly) {
  const DbfBuilder table = DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"ab", "", "cd"});
  table.writeTo(dir_.at("zo.dbf"));
  const FileHandle held = FileOpen(dir_.at("zo.dbf"), kOpenReadWrite | kShareExclusive);
  ASSERT_NE(held, kNoFile);
  TmuxTool tool(dir_);
  const std::optional<Screen> first = tool.waitForText("Error");
  ASSERT_TRUE(first);
  EXPECT_GE(TmuxTool::RowWith(*first, kGoTopMessage), 0) << "the open raised no box";
  tool.keys("d");
  EXPECT_EQ(tool.waitForExit(), 0);
  FileClose(held);
  EXPECT_EQ(dir_.readFile("zo.dbf"), table.bytes());
  EXPECT_FALSE(FileThere(dir_, "error.log"));
}

// 1234.5 does not fit TRASA (N 4.1): TRASA holds stars. The empty text does
// not fit the Numeric AUTO: AUTO keeps its value. Default to both, and the
// record is written as it then stands.
TEST_F(HandlerScreenTest, DataWidthErrorAnsweredDefaultGoesOn) {
  const std::string fields = "KOMU N 8.1, TRASA N 4.1, AUTO N 8.1";
  DbfBuilder(fields).record({"  1234.5", " 1.5", ""}).writeTo(dir_.at("zo.dbf"));
  TmuxTool tool(dir_);
  const std::optional<Screen> width = tool.waitForText("Error DBFNTX/1021  Data width error");
  ASSERT_TRUE(width);
  EXPECT_EQ(width->at(static_cast<size_t>(TmuxTool::RowWith(*width, " Quit "))).find("Retry"),
            std::string::npos);
  tool.keys("d");
  ASSERT_TRUE(tool.waitForText("Error DBFNTX/1020  Data type error"));
  tool.keys("d");
  EXPECT_EQ(tool.waitForExit(), 0);
  EXPECT_EQ(dir_.readFile("zo.dbf"),
            DbfBuilder(fields).record({"     1.5", "****", "  1234.5"}).bytes());
  EXPECT_FALSE(FileThere(dir_, "error.log"));
}

}  // namespace
}  // namespace vk
