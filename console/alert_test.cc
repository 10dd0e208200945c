/*
 * Drives ALERT end to end against a FakeTerminal, whose queued keys, mouse events and silences
 * stand in for the user. The fixture resets process state and has the terminal report the cursor
 * at row 3, column 7. Through watch, it copies all 25 rows and their cells on the first terminal
 * event, which is when the box is already drawn and waiting. Tests then check the drawn box and
 * colours, and what is restored afterwards. They also cover key and mouse choices, the waiting
 * time, list messages and the no-argument and no-terminal cases. Table cases build a fresh
 * terminal each so queued input never carries over.
 */
#include "console/alert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/switches.h"
#include "console/alert_layout.h"
#include "console/console.h"
#include "settings/settings.h"
#include "testing/fake_terminal.h"
#include "testing/process_state.h"
#include "testing/scoped_console.h"

namespace vk {
namespace {

using platform::Cell;
using platform::CursorPosition;
using platform::MouseAction;

// Raw codes queued with typeKey; the tests rely on ALERT reading them as Enter, Esc, the arrows,
// Tab and Shift+Tab.
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kLeft = 19;
constexpr int kRight = 4;
constexpr int kTab = 9;
constexpr int kShiftTab = 271;
constexpr uint8_t kNormal = 0x4F;     // W+/R
constexpr uint8_t kHighlight = 0x1F;  // W+/B

// The ';' splits this into the two lines used in the geometry test, so the box covers rows 9 to 14
// and columns 19 to 59.
const std::string kMessage = "Error DBFNTX/1001  Open error: zo.dbf;(DOS Error 2)";
const std::vector<std::string> kQuitRetryDefault = {"Quit", "Retry", "Default"};

// What a test saw on the terminal when the alert read its first key.
struct Seen {
  std::vector<std::string> rows;
  std::vector<std::vector<Cell>> cells;
  bool cursorVisible = true;
};

class AlertTest : public ::testing::Test {
 protected:
  AlertTest() {
    ResetProcessState();
    // The console starts with the cursor here, and the first test expects it back at row 3, column
    // 7 after the box is gone.
    term_.setCursorReport(CursorPosition{3, 7});
  }
  void watch() {
    term_.onEvent([this](const FakeTerminal& t) {
      // Only the first event is recorded, so the snapshot shows the box as drawn before any key
      // changes it.
      if (!seen_.rows.empty()) return;
      for (int row = 0; row < 25; ++row) {
        seen_.rows.push_back(t.rowText(row));
        std::vector<Cell> line;
        for (int col = 0; col < 80; ++col) line.push_back(t.cellAt(row, col));
        seen_.cells.push_back(line);
      }
      seen_.cursorVisible = t.cursorVisible();
    });
  }
  FakeTerminal term_{25, 80};
  Seen seen_;
};

TEST_F(AlertTest, DrawsTheBoxWhereTheGeometrySaysAndTakesItAwayAgain) {
  // The key is queued before the console starts, so ALERT reads it as its first event.
  term_.typeKey(kEnter);
  watch();
  ScopedConsole console(term_);
  EXPECT_EQ(ops::ALERT(kMessage, kQuitRetryDefault), 1);

  ASSERT_EQ(seen_.rows.size(), 25u);
  // Forty-one cells from column 19 to 59: corner, 39 frame cells, corner.
  EXPECT_EQ(seen_.rows[9].substr(19, 41), "\xDA" + std::string(39, '\xC4') + "\xBF");
  EXPECT_EQ(seen_.rows[10].substr(19, 41),
            "\xB3 Error DBFNTX/1001  Open error: zo.dbf \xB3");
  EXPECT_EQ(seen_.rows[11].substr(19, 41),
            "\xB3" + std::string(13, ' ') + "(DOS Error 2)" + std::string(13, ' ') + "\xB3");
  EXPECT_EQ(seen_.rows[12].substr(19, 41), "\xB3" + std::string(39, ' ') + "\xB3");
  // Six blanks fill columns 20 to 25, the labels with their blanks sit at 26, 34 and 43 with
  // two-column gaps, and seven blanks reach the frame.
  EXPECT_EQ(seen_.rows[13].substr(19, 41), "\xB3" + std::string(6, ' ') + " Quit " + "  " + " Retry " +
                                               "  " + " Default " + std::string(7, ' ') + "\xB3");
  EXPECT_EQ(seen_.rows[14].substr(19, 41), "\xC0" + std::string(39, '\xC4') + "\xD9");
  EXPECT_EQ(seen_.rows[8], std::string(80, ' '));
  EXPECT_EQ(seen_.rows[15], std::string(80, ' '));
  // The cells just outside the frame on either side are left untouched.
  EXPECT_EQ(seen_.rows[10][18], ' ');
  EXPECT_EQ(seen_.rows[10][60], ' ');
  // The frame, the message and the other options in the normal colour; the
  // current option, with its blanks, in the highlight colour.
  EXPECT_EQ(seen_.cells[9][19].attr, kNormal);
  EXPECT_EQ(seen_.cells[12][40].attr, kNormal);
  EXPECT_EQ(seen_.cells[10][21].attr, kNormal);
  // Columns 26 to 31 are " Quit " with both blanks, highlighted as the current option; column 32
  // is the gap.
  for (int col = 26; col <= 31; ++col) EXPECT_EQ(seen_.cells[13][col].attr, kHighlight) << col;
  EXPECT_EQ(seen_.cells[13][32].attr, kNormal);
  EXPECT_EQ(seen_.cells[13][34].attr, kNormal);
  EXPECT_FALSE(seen_.cursorVisible);

  // After the call, every row the box used is blank again and the cursor is visible at its old
  // place.
  for (int row = 9; row <= 14; ++row) EXPECT_EQ(term_.rowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(term_.cellAt(9, 19).attr, 0x07);
  EXPECT_TRUE(term_.cursorVisible());
  EXPECT_EQ(ops::ROW(), 3);
  EXPECT_EQ(ops::COL(), 7);
  EXPECT_EQ(term_.cursor().row, 3);
  EXPECT_EQ(term_.cursor().col, 7);
}

TEST_F(AlertTest, PutsBackTheCellsUnderTheBoxTheCursorShapeAndTheDisplayBatches) {
  term_.typeKey(kEsc);
  watch();
  ScopedConsole console(term_);
  // Part of this text lies inside the box's columns, so restoring must bring it back.
  ops::DISPOUTAT(10, 15, Value::Text("under the box"), "GR+/B");
  ops::SETCURSOR(3);
  ops::SETPOS(20, 1);
  // A snapshot of the whole screen taken before the batches open; the later comparison proves
  // every cell came back.
  const std::string before = ops::SAVESCREEN();
  ops::DISPBEGIN();
  ops::DISPBEGIN();
  EXPECT_EQ(ops::ALERT(kMessage, kQuitRetryDefault), 0);
  // The two batches opened before the call are open again afterwards.
  EXPECT_EQ(ops::DISPCOUNT(), 2);
  EXPECT_EQ(ops::SETCURSOR(), 3);
  EXPECT_EQ(ops::ROW(), 20);
  EXPECT_EQ(ops::COL(), 1);
  EXPECT_EQ(ops::SAVESCREEN(), before);
  // The batches were closed while the box waited, so the box was on show.
  ASSERT_FALSE(seen_.rows.empty());
  EXPECT_EQ(seen_.rows[9][19], '\xDA');
  ops::DISPEND();
  ops::DISPEND();
  // The text shows only after the reopened batches are closed, so output inside them was held
  // back.
  EXPECT_EQ(term_.rowText(10).substr(15, 13), "under the box");
}

struct KeysCase {
  const char* name;
  std::vector<int> keys;
  std::vector<std::string> options;
  int expected;
};

TEST_F(AlertTest, KeysChooseAsTheUserExpects) {
  const std::vector<std::string> same = {"Save", "Skip", "Quit"};
  // For each case, the terminal must have no input left afterwards, so every key was consumed and
  // none was skipped.
  const std::vector<KeysCase> cases = {
      {"enter takes the first", {kEnter}, kQuitRetryDefault, 1},
      {"space takes the highlighted", {kRight, ' '}, kQuitRetryDefault, 2},
      {"right twice then enter", {kRight, kRight, kEnter}, kQuitRetryDefault, 3},
      {"left from the first wraps to the last", {kLeft, kEnter}, kQuitRetryDefault, 3},
      {"tab wraps from the last to the first", {kTab, kTab, kTab, kEnter}, kQuitRetryDefault, 1},
      {"shift+tab moves left", {kRight, kRight, kShiftTab, kEnter}, kQuitRetryDefault, 2},
      {"r takes Retry", {'r'}, kQuitRetryDefault, 2},
      {"D takes Default", {'D'}, kQuitRetryDefault, 3},
      {"q takes Quit even when another is highlighted", {kRight, 'q'}, kQuitRetryDefault, 1},
      {"esc gives 0", {kRight, kEsc}, kQuitRetryDefault, 0},
      {"other keys do nothing", {'x', -1, 256, kEnter}, kQuitRetryDefault, 1},
      {"same first letter: the first of them", {'s'}, same, 1},
      {"one option: arrows do not move", {kRight, kEnter}, {"Ok"}, 1},
  };
  for (const KeysCase& c : cases) {
    FakeTerminal term(25, 80);
    for (int key : c.keys) term.typeKey(key);
    ScopedConsole console(term);
    EXPECT_EQ(ops::ALERT(kMessage, c.options), c.expected) << c.name;
    EXPECT_EQ(term.pendingInput(), 0u) << c.name;
  }
}

TEST_F(AlertTest, MouseClicksOnAnOptionAsDrawn) {
  struct Click {
    const char* name;
    int row;
    int col;
    int expected;  // 0: nothing happened, Enter then took option 1
  };
  // Options drawn at 26 (" Quit "), 34 (" Retry "), 43 (" Default ") in row 13.
  const std::vector<Click> clicks = {
      {"the blank before Retry", 13, 34, 2},
      {"the blank after Retry", 13, 40, 2},
      {"between Retry and Default", 13, 41, 0},
      {"the last letter of Default", 13, 50, 3},
      {"the row above", 12, 36, 0},
  };
  for (const Click& c : clicks) {
    FakeTerminal term(25, 80);
    // A hit returns at LeftDown, leaving the Release and the Enter unread (two pending); after a
    // miss, all three are consumed and Enter takes option 1.
    term.mouse(MouseAction::LeftDown, c.row, c.col);
    term.mouse(MouseAction::Release, c.row, c.col);
    term.typeKey(kEnter);
    ScopedConsole console(term);
    const int result = ops::ALERT(kMessage, kQuitRetryDefault).value_or(-1);
    EXPECT_EQ(result, c.expected == 0 ? 1 : c.expected) << c.name;
    EXPECT_EQ(term.pendingInput(), c.expected == 0 ? 0u : 2u) << c.name;
  }
}

TEST_F(AlertTest, WaitingTimeTakesTheHighlightedOptionUntilAKeyMovesIt) {
  {
    FakeTerminal term(25, 80);
    // Ten seconds without input: the two-second limit ends the wait with the highlighted first
    // option at 2000 ms.
    term.silence(10'000);
    ScopedConsole console(term);
    EXPECT_EQ(ops::ALERT({Value::Text("wait"), Value::Nil(), Value::Nil(), Value::Integer(2)}), 1);
    EXPECT_EQ(term.clockMs(), 2000);
  }
  {
    FakeTerminal term(25, 80);
    // Right moves the highlight to B and lifts the limit, so the whole silence passes and Enter at
    // 10000 ms takes option 2.
    term.typeKey(kRight);
    term.silence(10'000);
    term.typeKey(kEnter);
    ScopedConsole console(term);
    const std::vector<Value> options = {Value::Text("A"), Value::Text("B")};
    EXPECT_EQ(ops::ALERT({Value::Text("wait"), Value::Array(options), Value::Nil(), Value::Integer(2)}),
              2);
    EXPECT_EQ(term.clockMs(), 10'000);
  }
}

TEST_F(AlertTest, ListMessageAndFilteredOptions) {
  term_.typeKey(kEnter);
  watch();
  ScopedConsole console(term_);
  const std::string longLine(70, 'l');
  const Value message = Value::Array({Value::Text("first line"), Value::Integer(3), Value::Text(longLine)});
  const Value options = Value::Array({Value::Text(""), Value::Integer(5), Value::Text("Yes")});
  // The integer line and the empty and non-text options are dropped, leaving "Yes".
  EXPECT_EQ(ops::ALERT({message, options}), 1);
  // Two lines, the long one unwrapped: the box covers rows 9 to 14, columns 3 to 76.
  ASSERT_FALSE(seen_.rows.empty());
  EXPECT_EQ(seen_.rows[9].substr(3, 2), "\xDA\xC4");
  EXPECT_EQ(seen_.rows[9].substr(75, 2), "\xC4\xBF");
  EXPECT_EQ(seen_.rows[10].substr(35, 10), "first line");
  EXPECT_EQ(seen_.rows[11].substr(5, 70), longLine);
  EXPECT_EQ(seen_.rows[13].substr(37, 5), " Yes ");
  EXPECT_EQ(seen_.rows[14].substr(3, 1), "\xC0");
}

TEST_F(AlertTest, ColourTextChoosesNormalAndHighlight) {
  term_.typeKey(kEnter);
  watch();
  ScopedConsole console(term_);
  EXPECT_EQ(ops::ALERT({Value::Text("hello"), Value::Nil(), Value::Text("N/W,W+/G")}), 1);
  ASSERT_FALSE(seen_.cells.empty());
  // Recomputes the geometry from the same inputs to find the frame corner and the option cell.
  const AlertGeometry g = AlertGeometryFor({"hello"}, {"Ok"}, 24, 79);
  EXPECT_EQ(seen_.cells[g.top][g.left].attr, 0x70);
  EXPECT_EQ(seen_.cells[g.optionRow][g.optionCols[0]].attr, 0x2F);
}

TEST_F(AlertTest, NoArgumentGivesNothingAndDrawsNothing) {
  ScopedConsole console(term_);
  // An empty argument list returns before anything is written to the terminal.
  EXPECT_EQ(ops::ALERT(std::vector<Value>{}), std::nullopt);
  EXPECT_TRUE(term_.runs().empty());
}

TEST_F(AlertTest, WithoutATerminalTheFirstOptionIsTakenAtOnce) {
  FakeTerminal none(0, 0);
  ScopedConsole console(none);
  // No input is queued; option 1 is what Choose returns when INKEY yields 0 without an outside
  // stop.
  EXPECT_EQ(ops::ALERT("message", {"Quit", "Retry"}), 1);
}

}  // namespace
}  // namespace vk
