/*
 * Tests QOUT, OUTSTD, OutErr and WriteAsConsole's control bytes against a 5 x 10 FakeTerminal.
 * Each test sets the cursor the terminal reports and opens a ScopedConsole. It then writes and
 * checks the terminal's rows and cells, the screen cursor through ROW and COL, and what reached
 * each handle or output file.
 */
#include "console/line_output.h"

#include <gtest/gtest.h>

#include "base/run_state.h"
#include "base/switches.h"
#include "console/console.h"
#include "fs/file_access.h"
#include "settings/settings.h"
#include "testing/fake_terminal.h"
#include "testing/process_state.h"
#include "testing/scoped_console.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

using platform::Cell;
using platform::CursorPosition;

class LineOutputTest : public ::testing::Test {
 protected:
  LineOutputTest() {
    ResetProcessState();
  }
  FakeTerminal term_{5, 10};
};

TEST_F(LineOutputTest, QoutStartsANewLineThenJoinsTheTextsWithBlanks) {
  term_.setCursorReport(CursorPosition{1, 4});
  ScopedConsole console(term_);
  // The terminator moves the cursor from (1, 4) to (2, 0). The 20 characters then fill rows 2 and
  // 3 exactly, and writing column 9 of row 3 wraps the cursor to (4, 0).
  ops::QOUT({Value::Text("Error at ...:"), Value::Text("M(1)"), Value::Text("X")});
  // 10 columns: the text wraps at the right edge.
  EXPECT_EQ(term_.rowText(2), "Error at .");
  EXPECT_EQ(term_.rowText(3), "..: M(1) X");
  EXPECT_EQ(ops::ROW(), 4);
  EXPECT_EQ(ops::COL(), 0);
}

TEST_F(LineOutputTest, QoutWithoutValuesOnlyEndsTheLine) {
  term_.setCursorReport(CursorPosition{2, 7});
  ScopedConsole console(term_);
  ops::QOUT();
  EXPECT_EQ(ops::ROW(), 3);
  EXPECT_EQ(ops::COL(), 0);
  // Only the cursor moves, from (2, 7) to (3, 0). No cells are sent, so the terminal records no
  // runs.
  EXPECT_TRUE(term_.runs().empty());
}

TEST_F(LineOutputTest, BelowTheLastRowTheTerminalScrollsWithTheScreen) {
  term_.paint(0, 0, "first");
  term_.paint(4, 0, "$ tool");
  term_.setCursorReport(CursorPosition{4, 6});
  ScopedConsole console(term_);
  // The terminator on the last row scrolls the screen and the terminal once and loses the top row.
  // msg is then drawn on the new bottom row from column 0.
  ops::QOUT({Value::Text("msg")});
  EXPECT_EQ(term_.scrollCount(), 1);
  // The user's lines moved up with the terminal, nothing was redrawn over them.
  EXPECT_EQ(term_.rowText(3), "$ tool    ");
  EXPECT_EQ(term_.rowText(4), "msg       ");
  EXPECT_EQ(ops::ROW(), 4);
  EXPECT_EQ(ops::COL(), 3);
  // Each cell comes back as its character followed by its attribute byte.
  EXPECT_EQ(ops::SAVESCREEN(4, 0, 4, 2), std::string("m\x07s\x07g\x07"));
}

TEST_F(LineOutputTest, ControlBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::string row1;
    int row;
    int col;
  };
  const std::vector<Case> cases = {
      {"bell dropped", "ab\x07" "c", "abc       ", 1, 3},
      {"backspace steps back", "abc\bX", "abX       ", 1, 3},
      {"CR returns to column 0", "abc\rX", "Xbc       ", 1, 1},
      {"LF starts the next line", "ab\nc", "ab        ", 2, 1},
      {"CR LF is one new line", "ab\r\nc", "ab        ", 2, 1},
      {"wrap past the last column", "0123456789x", "0123456789", 2, 1},
  };
  for (const Case& c : cases) {
    // Each case starts with a fresh terminal and the cursor at (0, 0). The terminator moves to (1,
    // 0), so row 1 holds the text. In the backspace case X overwrites c at column 2 and the cursor
    // ends on column 3.
    FakeTerminal term(5, 10);
    term.setCursorReport(CursorPosition{0, 0});
    ScopedConsole console(term);
    ops::QOUT({Value::Text(c.text)});
    EXPECT_EQ(term.rowText(1), c.row1) << c.name;
    EXPECT_EQ(ops::ROW(), c.row) << c.name;
    EXPECT_EQ(ops::COL(), c.col) << c.name;
  }
}

TEST_F(LineOutputTest, BackspaceFromColumnZeroGoesToTheEndOfTheRowAboveButNotAboveTheTop) {
  term_.setCursorReport(CursorPosition{0, 0});
  ScopedConsole console(term_);
  WriteAsConsole("\b");
  EXPECT_EQ(ops::ROW(), 0);
  EXPECT_EQ(ops::COL(), 0);
  // The line feed goes to (1, 0), the backspace to the last column of row 0, and Z is written
  // there.
  WriteAsConsole("\n\bZ");
  EXPECT_EQ(term_.cellAt(0, 9).ch, 'Z');
}

TEST_F(LineOutputTest, QoutUsesTheStandardColourAndHonoursTheConsoleSetting) {
  term_.setCursorReport(CursorPosition{0, 0});
  ScopedConsole console(term_);
  ConsoleHooks().setColor("W+/R");
  ops::QOUT({Value::Text("a")});
  EXPECT_EQ(term_.cellAt(1, 0), (Cell{'a', 0x4F}));
  // The a cell carries the attribute the colour string set. With Console off, the second QOUT
  // draws nothing and the cursor stays on row 1.
  TheSettings().Console = false;
  ops::QOUT({Value::Text("b")});
  EXPECT_EQ(ops::ROW(), 1);
  EXPECT_EQ(term_.cellAt(2, 0).ch, ' ');
}

TEST_F(LineOutputTest, QoutAlsoGoesToTheOutputFilesThatAreOnAndOpen) {
  TempDir dir;
  Settings& s = TheSettings();
  s.altFileHandle = FileCreate(dir.at("alt.txt"), kAttrNormal);
  s.extraFileHandle = FileCreate(dir.at("extra.prn"), kAttrNormal);
  s.printFileHandle = FileCreate(dir.at("print.prn"), kAttrNormal);
  ASSERT_NE(s.altFileHandle, kNoFile);
  ASSERT_NE(s.extraFileHandle, kNoFile);
  ASSERT_NE(s.printFileHandle, kNoFile);
  ScopedConsole console(term_);
  s.Alternate = true;
  s.Printer = true;
  // Alternate and Printer are on for the first call, and Extra and Printer for the second, so only
  // the printer file holds both lines. Each line begins with CR LF because the console is active.
  ops::QOUT({Value::Text("one"), Value::Text("two")});
  s.Alternate = false;
  s.Extra = true;
  ops::QOUT({Value::Text("three")});
  for (FileHandle h : {s.altFileHandle, s.extraFileHandle, s.printFileHandle}) FileClose(h);
  s.altFileHandle = s.extraFileHandle = s.printFileHandle = kNoFile;
  EXPECT_EQ(dir.readFile("alt.txt"), "\r\none two");
  EXPECT_EQ(dir.readFile("extra.prn"), "\r\nthree");
  EXPECT_EQ(dir.readFile("print.prn"), "\r\none two\r\nthree");
  EXPECT_EQ(term_.rowText(2).substr(0, 5), "three");
}

TEST_F(LineOutputTest, OutstdWritesToStandardOutputWithoutTerminatorOrCursorMove) {
  term_.setCursorReport(CursorPosition{2, 2});
  ScopedConsole console(term_);
  ops::OUTSTD({Value::Text("a"), Value::Logical(false), Value::Text("c")});
  // Logical false shows as .F. and the texts are joined by single blanks.
  EXPECT_EQ(term_.handleOutput(1), "a .F. c");
  EXPECT_EQ(ops::ROW(), 2);
  EXPECT_EQ(ops::COL(), 2);
  EXPECT_TRUE(term_.runs().empty());
}

TEST_F(LineOutputTest, OutErrWritesToTheErrorOutputStartUpChose) {
  for (const int handle : {2, 1, 7}) {
    FakeTerminal term(5, 10);
    TheCommandLine() = CommandLine{};
    TheCommandLine().switches.errorOutput = handle;
    // Each handle gets a fresh terminal and command line. The terminal does not show the handle,
    // so the text reaches the handle directly.
    ScopedConsole console(term);
    OutErr("text");
    EXPECT_EQ(term.handleOutput(handle), "text") << handle;
  }
}

// Standard error or output that is the terminal itself is drawn on the
// screen, so the screen knows those cells and later text is not drawn over
// them as if they were blank.
TEST_F(LineOutputTest, OutputToAHandleOnTheTerminalIsDrawnOnTheScreen) {
  term_.setCursorReport(CursorPosition{1, 0});
  term_.showHandle(2);
  term_.showHandle(1);
  // Both handles show on the terminal, so all output is drawn and no handle gets bytes. OutErr's
  // CR LF ends at (2, 0). OUTSTD leaves the cursor at (2, 3). QOUT's terminator moves it to (3,
  // 0), and ab xx ends at column 5.
  ScopedConsole console(term_);
  OutErr("ab cd\r\n");
  ops::OUTSTD({Value::Text("e"), Value::Text("f")});
  ops::QOUT({Value::Text("ab xx")});
  EXPECT_EQ(term_.handleOutput(2), "");
  EXPECT_EQ(term_.handleOutput(1), "");
  EXPECT_EQ(term_.rowText(1), "ab cd     ");
  EXPECT_EQ(term_.rowText(2), "e f       ");
  EXPECT_EQ(term_.rowText(3), "ab xx     ");
  EXPECT_EQ(ops::ROW(), 3);
  EXPECT_EQ(ops::COL(), 5);
}

TEST_F(LineOutputTest, LineTerminatorIsCrLfOnlyWhileTheConsoleIsActive) {
  {
    ScopedConsole console(term_);
    EXPECT_EQ(OsNewLine(), "\r\n");
  }
  EXPECT_EQ(OsNewLine(), "\n");
}

}  // namespace
}  // namespace vk
