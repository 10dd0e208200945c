/*
 * Drives the screen ops on a 25 by 80 FakeTerminal through a ScopedConsole. Each test checks both
 * the model's answers and what the terminal was sent, which the fake records as runs of cells,
 * each with a row and a starting column. The fixture constructor resets the process state before
 * each test, and the size cases reset it again for each terminal they build. Text goes in through
 * DISPOUTAT, QOUT and RESTSCREEN, boxes through DISPBOX, and the tests read back cells, row texts,
 * the cursor and its visibility from the fake terminal.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "base/switches.h"
#include "console/console.h"
#include "console/screen.h"
#include "settings/settings.h"
#include "testing/fake_terminal.h"
#include "testing/process_state.h"
#include "testing/scoped_console.h"

namespace vk {
namespace {

using platform::Cell;
using platform::CursorPosition;

class ScreenTest : public ::testing::Test {
 protected:
  // Runs before any console is made, so every test starts from a reset process state.
  ScreenTest() {
    ResetProcessState();
  }
  // 25 rows by 80 columns give MAXROW 24, MAXCOL 79, and a SAVESCREEN() of 25 * 80 * 2 = 4000
  // bytes.
  FakeTerminal term_{25, 80};
};

TEST_F(ScreenTest, StartTakesSizeAndCursorAndDrawsNothing) {
  term_.setCursorReport(CursorPosition{7, 3});
  ScopedConsole console(term_);
  EXPECT_EQ(ops::MAXROW(), 24);
  EXPECT_EQ(ops::MAXCOL(), 79);
  EXPECT_EQ(ops::ROW(), 7);
  EXPECT_EQ(ops::COL(), 3);
  // With no argument SETCURSOR only reports the shape, which starts at 1.
  EXPECT_EQ(ops::SETCURSOR(), 1);
  EXPECT_TRUE(term_.started());
  EXPECT_TRUE(term_.mouseReporting());
  // Starting the console sends no cells and scrolls nothing.
  EXPECT_TRUE(term_.runs().empty());
  EXPECT_EQ(term_.scrollCount(), 0);
}

// The cursor is taken to stand on the bottom row, but the terminal's own
// cursor is left alone until something is drawn there.
TEST_F(ScreenTest, WithoutACursorReportTheCursorMovesOnlyOnceSomethingIsDrawn) {
  term_.setCursorReport(std::nullopt);
  term_.setCursor(3, 4);  // where the terminal's cursor really is
  {
    ScopedConsole console(term_);
    EXPECT_EQ(ops::ROW(), 24);
    EXPECT_EQ(ops::COL(), 0);
  }
  // The first console ended having drawn nothing, so the terminal's cursor is still at row 3,
  // column 4.
  EXPECT_EQ(term_.cursor().row, 3) << "a run that drew nothing moved the cursor";
  EXPECT_EQ(term_.cursor().col, 4);

  ScopedConsole console(term_);
  // The x lands at column 0 of row 24, the assumed cursor row, and leaves the cursor at column 1.
  ops::QOUT({Value::Text("x")});
  EXPECT_EQ(term_.rowText(24).substr(0, 2), "x ");
  EXPECT_EQ(term_.cursor().row, 24);
  EXPECT_EQ(term_.cursor().col, 1);
}

TEST_F(ScreenTest, NomouseLeavesMouseReportingOff) {
  // Set before the ScopedConsole is made, so the check right after start sees its effect.
  TheCommandLine() = ParseCommandLine({"tool", "//NOMOUSE"});
  ScopedConsole console(term_);
  EXPECT_FALSE(term_.mouseReporting());
}

TEST_F(ScreenTest, EndRestoresTheTerminalAndLeavesTheCursorWhereTheModelHasIt) {
  {
    ScopedConsole console(term_);
    // Hides the cursor; once the scope ends, the restored terminal shows it again at the model's
    // 12, 5.
    ops::SETCURSOR(0);
    ops::SETPOS(12, 5);
    EXPECT_FALSE(term_.cursorVisible());
  }
  EXPECT_TRUE(term_.restored());
  EXPECT_TRUE(term_.cursorVisible());
  EXPECT_EQ(term_.cursor().row, 12);
  EXPECT_EQ(term_.cursor().col, 5);
}

TEST_F(ScreenTest, NoTerminalIsAnEmptyScreen) {
  // 0 by 0 stands for no terminal at all.
  FakeTerminal none(0, 0);
  ScopedConsole console(none);
  EXPECT_EQ(ops::MAXROW(), 0);
  EXPECT_EQ(ops::MAXCOL(), 0);
  EXPECT_EQ(ops::SAVESCREEN(), "");
  EXPECT_EQ(ops::SAVESCREEN(0, 0, 0, 0), "");
  ops::DISPBOX(0, 0, 3, 3);
  ops::DISPOUTAT(0, 0, Value::Text("x"));
  ops::QOUT({Value::Text("lost")});
  // None of the box, text or QOUT calls above sends a single cell.
  EXPECT_TRUE(none.runs().empty());
}

// The break signals stay with the run on a terminal given back; 2 x 2 is
// still a screen.
TEST_F(ScreenTest, ATerminalTooSmallForTheBoxIsGivenBackAndCountsAsNone) {
  struct SizeCase {
    int rows;
    int cols;
    bool screen;
  };
  // 0 or 1 column and a single row are too small; 2 by 2 and 2 by 80 are screens, with MAXROW and
  // MAXCOL of 1 and 1, then 1 and 79.
  for (const SizeCase c : {SizeCase{25, 0, false}, SizeCase{25, 1, false}, SizeCase{1, 80, false},
                           SizeCase{2, 2, true}, SizeCase{2, 80, true}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
    ResetProcessState();
    FakeTerminal term(c.rows, c.cols);
    ScopedConsole console(term);
    EXPECT_EQ(term.started(), c.screen);
    // Every case, given back or not, keeps a break hook on the terminal.
    EXPECT_NE(term.breakHook(), nullptr);
    EXPECT_EQ(ops::MAXROW(), c.screen ? c.rows - 1 : 0);
    EXPECT_EQ(ops::MAXCOL(), c.screen ? c.cols - 1 : 0);
  }
}

TEST_F(ScreenTest, DispOutAtCutsAtTheRightEdgeButMovesTheCursorTheFullLength) {
  ScopedConsole console(term_);
  // Starting at column 77, only "012" fits in columns 77 to 79, nothing wraps onto row 4, and the
  // cursor lands at 77 + 10 = 87, which is MAXCOL + 8.
  ops::DISPOUTAT(3, ops::MAXCOL() - 2, Value::Text("0123456789"));
  EXPECT_EQ(term_.rowText(3).substr(77), "012");
  EXPECT_EQ(term_.rowText(4), std::string(80, ' '));
  EXPECT_EQ(ops::ROW(), 3);
  EXPECT_EQ(ops::COL(), ops::MAXCOL() + 8);
}

TEST_F(ScreenTest, DispOutAtOffTheScreenWritesNothing) {
  ScopedConsole console(term_);
  // Row 25 is one past MAXROW, so nothing is sent.
  ops::DISPOUTAT(25, 0, Value::Text("abc"));
  // Starting at column -1 sends nothing at all, even though b and c would fall on columns 0 and 1;
  // the cursor still ends at -1 + 3 = 2.
  ops::DISPOUTAT(0, -1, Value::Text("abc"));
  EXPECT_TRUE(term_.runs().empty());
  EXPECT_EQ(ops::COL(), 2);
}

TEST_F(ScreenTest, DispOutAtShowsValuesAsText) {
  ScopedConsole console(term_);
  ops::DISPOUTAT(0, 0, Value::Logical(true));
  // Width 5 right-aligns 42 after three blanks.
  ops::DISPOUTAT(1, 0, Value::Integer(42, 5));
  ops::DISPOUTAT(2, 0, Value::Date(2451545));  // 1 January 2000
  ops::DISPOUTAT(3, 0, Value::Nil());
  EXPECT_EQ(term_.rowText(0).substr(0, 3), ".T.");
  EXPECT_EQ(term_.rowText(1).substr(0, 5), "   42");
  EXPECT_EQ(term_.rowText(2).substr(0, 8), "20000101");
  EXPECT_EQ(term_.rowText(3).substr(0, 3), "NIL");
}

TEST_F(ScreenTest, ColourArgumentHoldsForOneCallOnly) {
  ScopedConsole console(term_);
  // W+/R gives the first cell 0x4F; the next call, without a colour, falls back to 0x07.
  ops::DISPOUTAT(0, 0, Value::Text("a"), "W+/R");
  ops::DISPOUTAT(0, 1, Value::Text("b"));
  // Only the first slot is used here: N/W* gives 0xF0, and the R/B in a later slot plays no part.
  ops::DISPOUTAT(0, 2, Value::Text("c"), "N/W*,,,,,,R/B");
  EXPECT_EQ(term_.cellAt(0, 0), (Cell{'a', 0x4F}));
  EXPECT_EQ(term_.cellAt(0, 1), (Cell{'b', 0x07}));
  EXPECT_EQ(term_.cellAt(0, 2), (Cell{'c', 0xF0}));
  // The setting still reads as the default, so none of the three calls changed it.
  EXPECT_EQ(ConsoleHooks().getColor(), "W/N,N/W,N/N,N/N,N/W");
}

TEST_F(ScreenTest, ColourSettingDrawsWithSlotZero) {
  ScopedConsole console(term_);
  // Only two slots are given; the getter then reports the other three as N/N, N/N and W/N.
  ConsoleHooks().setColor("GR+/B,W/N");
  ops::DISPOUTAT(0, 0, Value::Text("x"));
  // Text is drawn in slot zero, GR+/B, as 0x1E.
  EXPECT_EQ(term_.cellAt(0, 0), (Cell{'x', 0x1E}));
  EXPECT_EQ(ConsoleHooks().getColor(), "GR+/B,W/N,N/N,N/N,W/N");
}

// One frame value with the four rows, columns 1 to 6, that DISPBOX(1, 1, 4, 6) should leave.
struct BoxCase {
  const char* name;
  Value frame;
  std::vector<std::string> rows;  // rows 1..4 of the grid, columns 1..6
};

TEST_F(ScreenTest, DispBoxFrames) {
  // The nine-byte case shows the order: top left, top, top right, right, bottom right, bottom,
  // bottom left, left, fill.
  const std::vector<BoxCase> cases = {
      {"two bytes: a corner, the rest b, no fill", Value::Text("ab"),
       {"abbbbb", "b....b", "b....b", "bbbbbb"}},
      {"nine bytes fill the inside", Value::Text("12345678#"),
       {"122223", "8####4", "8####4", "766665"}},
      {"empty text is nine blanks", Value::Text(""),
       {"      ", "      ", "      ", "      "}},
      {"single line by default", Value::Nil(),
       {"\xDA\xC4\xC4\xC4\xC4\xBF", "\xB3....\xB3", "\xB3....\xB3", "\xC0\xC4\xC4\xC4\xC4\xD9"}},
      {"number 2: double line", Value::Integer(2),
       {"\xC9\xCD\xCD\xCD\xCD\xBB", "\xBA....\xBA", "\xBA....\xBA", "\xC8\xCD\xCD\xCD\xCD\xBC"}},
  };
  for (const BoxCase& c : cases) {
    // A fresh terminal and console per case, so each box starts from a blank screen.
    FakeTerminal term(25, 80);
    ScopedConsole console(term);
    // Dots inside the box show whether a frame fills it: the two-byte case keeps them, so
    // repetition stops at the eighth byte, while "#" and the empty text overwrite them.
    for (int row = 2; row <= 3; ++row) ops::DISPOUTAT(row, 2, Value::Text("...."));
    ops::DISPBOX(1, 1, 4, 6, c.frame);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(term.rowText(i + 1).substr(1, 6), c.rows[i]) << c.name;
    EXPECT_EQ(ops::ROW(), 2) << c.name;
    EXPECT_EQ(ops::COL(), 2) << c.name;
  }
}

TEST_F(ScreenTest, DispBoxDegeneratesIntoLines) {
  ScopedConsole console(term_);
  // The frame bytes are a, b, -, d, c, |, e, f; a box one row high is drawn entirely in the top
  // byte b, corners included.
  ops::DISPBOX(2, 3, 2, 7, Value::Text("ab-dc|ef"));
  EXPECT_EQ(term_.rowText(2).substr(3, 5), "bbbbb");
  // A box one column wide, rows 5 to 8, is drawn entirely in the right-side byte d.
  ops::DISPBOX(5, 9, 8, 9, Value::Text("ab-dc|ef"));
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(term_.cellAt(row, 9).ch, 'd');
}

TEST_F(ScreenTest, DispBoxSkipsCellsOffTheScreenAndUsesItsColour) {
  ScopedConsole console(term_);
  // Row -1 and columns 80 to 82 fall off the screen, so the top and right sides vanish; the bottom
  // row 2 and the left side at column 77 are drawn in W+/B as 0x1F.
  ops::DISPBOX(-1, 77, 2, 82, Value::Nil(), "W+/B");
  EXPECT_EQ(term_.cellAt(2, 77), (Cell{0xC0, 0x1F}));
  EXPECT_EQ(term_.cellAt(2, 79), (Cell{0xC4, 0x1F}));
  EXPECT_EQ(term_.cellAt(0, 77), (Cell{0xB3, 0x1F}));
}

TEST_F(ScreenTest, SaveScreenLayoutIsCharacterThenAttributeRowByRow) {
  ScopedConsole console(term_);
  ops::DISPOUTAT(0, 0, Value::Text("ab"), "W+/R");
  ops::DISPOUTAT(1, 0, Value::Text("cd"), "N/W");
  // One cell gives two bytes; the 2 by 2 region gives a and b from row 0, then c and d from row 1,
  // each followed by its attribute.
  EXPECT_EQ(ops::SAVESCREEN(0, 0, 0, 0), std::string("a\x4F"));
  EXPECT_EQ(ops::SAVESCREEN(0, 0, 1, 1), std::string("a\x4F" "b\x4F" "c\x70" "d\x70"));
  EXPECT_EQ(ops::SAVESCREEN().size(), 25u * 80u * 2u);
  // Cells off the screen read as blanks in 0x07.
  EXPECT_EQ(ops::SAVESCREEN(-1, 0, -1, 1), std::string(" \x07 \x07"));
  // A region with top 1 below bottom 0, and right 0 before left 1, is empty.
  EXPECT_EQ(ops::SAVESCREEN(1, 1, 0, 0), "");
}

TEST_F(ScreenTest, RestScreenWritesTheBytesBackSkippingCellsOffTheScreen) {
  ScopedConsole console(term_);
  // The region is two rows of three cells, six pairs; column 80 lies off the screen, so c and f
  // are dropped while a, b, d and e land.
  ops::RESTSCREEN(0, 78, 1, 80, std::string("a\x1F" "b\x1F" "c\x1F" "d\x4F" "e\x4F" "f\x4F"));
  EXPECT_EQ(term_.cellAt(0, 78), (Cell{'a', 0x1F}));
  EXPECT_EQ(term_.cellAt(0, 79), (Cell{'b', 0x1F}));
  EXPECT_EQ(term_.cellAt(1, 78), (Cell{'d', 0x4F}));
  EXPECT_EQ(term_.cellAt(1, 79), (Cell{'e', 0x4F}));
  // The dropped bytes do not wrap onto the next row.
  EXPECT_EQ(term_.cellAt(2, 0), (Cell{' ', 0x07}));
  // Bytes that run short leave the rest of the region alone.
  ops::RESTSCREEN(5, 0, 5, 3, std::string("xy"));
  EXPECT_EQ(term_.rowText(5).substr(0, 4), "x   ");
}

// After a stop others may have written anywhere: the cells the tool drew go
// out again, pending changes stay pending, and the rest is left to its owner.
TEST_F(ScreenTest, RedrawSendsAgainWhatTheTerminalWasGivenAndNothingElse) {
  ScopedConsole console(term_);
  ops::DISPOUTAT(4, 10, Value::Text("ab c"), "W+/R");
  ops::DISPOUTAT(6, 2, Value::Text("x"));
  // Opens a nesting, so the write to row 8 stays pending through the redraw.
  ops::DISPBEGIN();
  ops::DISPOUTAT(8, 0, Value::Text("pending"));
  // Overwrites the tool's cells on row 4 and paints row 0, where the tool never drew, as another
  // writer would.
  term_.paint(4, 10, "zzzz");
  term_.paint(0, 0, "user");
  term_.clearRuns();
  // Two runs come back: "ab c" at 4, 10 as one run in 0x4F, blank included, and the x at 6, 2; row
  // 0 keeps the user's text and row 8 stays blank.
  TheScreen().redraw();
  ASSERT_EQ(term_.runs().size(), 2u);
  EXPECT_EQ(term_.runs()[0].row, 4);
  EXPECT_EQ(term_.runs()[0].col, 10);
  EXPECT_EQ(term_.runs()[0].cells,
            (std::vector<Cell>{{'a', 0x4F}, {'b', 0x4F}, {' ', 0x4F}, {'c', 0x4F}}));
  EXPECT_EQ(term_.runs()[1].row, 6);
  EXPECT_EQ(term_.runs()[1].col, 2);
  EXPECT_EQ(term_.rowText(0).substr(0, 4), "user");
  EXPECT_EQ(term_.rowText(8).substr(0, 7), std::string(7, ' '));
  // Closes the nesting opened above.
  ops::DISPEND();
}

TEST_F(ScreenTest, NestedDisplayShowsNothingUntilTheLastEndThenOnlyWhatChanged) {
  ScopedConsole console(term_);
  ops::DISPOUTAT(4, 10, Value::Text("same"));
  // Row 4 already holds "same", and the earlier runs are cleared so only later sends count.
  term_.clearRuns();
  ops::DISPBEGIN();
  ops::DISPBEGIN();
  // "same" to "sane" changes only the third cell, m to n, at column 10 + 2 = 12.
  ops::DISPOUTAT(4, 10, Value::Text("sane"));
  ops::DISPOUTAT(6, 2, Value::Text("x"));
  ops::DISPEND();
  EXPECT_EQ(ops::DISPCOUNT(), 1);
  EXPECT_TRUE(term_.runs().empty());
  // The outer DISPEND brings the count to 0 and sends two runs: the one cell at column 12 and the
  // x on row 6.
  ops::DISPEND();
  EXPECT_EQ(ops::DISPCOUNT(), 0);
  ASSERT_EQ(term_.runs().size(), 2u);
  EXPECT_EQ(term_.runs()[0].row, 4);
  EXPECT_EQ(term_.runs()[0].col, 12);
  EXPECT_EQ(term_.runs()[0].cells, (std::vector<Cell>{{'n', 0x07}}));
  EXPECT_EQ(term_.runs()[1].row, 6);
  // An extra DISPEND at 0 leaves the count at 0 rather than going below it.
  ops::DISPEND();
  EXPECT_EQ(ops::DISPCOUNT(), 0);
}

TEST_F(ScreenTest, CellsTheToolNeverDrewAreNeverBlankedOut) {
  // Painted before the console starts, as earlier output already in the terminal.
  term_.paint(0, 25, "user's earlier output");
  ScopedConsole console(term_);
  // Rows 0 to 2 as the model holds them, including cells the tool never drew.
  const std::string blank = ops::SAVESCREEN(0, 0, 2, 79);
  ops::RESTSCREEN(0, 0, 2, 79, blank);
  ops::DISPBOX(0, 30, 2, 40, Value::Text(""));
  // Neither restoring those bytes nor the blank box over rows 0 to 2, columns 30 to 40, sends
  // blanks over the user's text, so all 21 characters remain.
  EXPECT_EQ(term_.rowText(0).substr(25, 21), "user's earlier output");
}

TEST_F(ScreenTest, CursorShapeAndPosition) {
  ScopedConsole console(term_);
  // Returns the old shape 1 and sets 3.
  EXPECT_EQ(ops::SETCURSOR(3), 1);
  EXPECT_EQ(ops::SETCURSOR(5), 3);  // above 4: ignored
  // A negative shape is ignored as well: 3 remains, as the hook confirms.
  EXPECT_EQ(ops::SETCURSOR(-1), 3);
  EXPECT_EQ(ConsoleHooks().getCursor(), 3);
  ops::SETPOS(10, 20);
  EXPECT_TRUE(term_.cursorVisible());
  EXPECT_EQ(term_.cursor().row, 10);
  EXPECT_EQ(term_.cursor().col, 20);
  ops::SETPOS(30, 20);  // off the screen: kept, shown hidden, terminal cursor stays
  EXPECT_EQ(ops::ROW(), 30);
  EXPECT_FALSE(term_.cursorVisible());
  EXPECT_EQ(term_.cursor().row, 10);
  // Back on the screen, the cursor shows again and moves to row 11.
  ops::SETPOS(11, 0);
  EXPECT_TRUE(term_.cursorVisible());
  EXPECT_EQ(term_.cursor().row, 11);
  // Setting shape 0 through the hook hides the terminal cursor too.
  ConsoleHooks().setCursor(0);
  EXPECT_FALSE(term_.cursorVisible());
}

}  // namespace
}  // namespace vk
