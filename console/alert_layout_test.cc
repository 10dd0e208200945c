/*
 * Checks the layout functions without a screen. The tests cover splitting and wrapping of text
 * messages, how lists and other values become lines, option filtering and colour parsing,
 * including invalid and numbered colours. Box placement is checked against hand-worked numbers for
 * screen bounds 24 and 79. Table-driven cases carry names or their input text in failure messages.
 */
#include "console/alert_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

using Lines = std::vector<std::string>;

// A text of `length` 'x' with blanks at the given 1-based positions.
std::string TextWithBlanks(size_t length, std::vector<size_t> blanks) {
  // Positions are 1-based so the cases read as character positions in the wrapped text.
  std::string text(length, 'x');
  for (size_t position : blanks) text[position - 1] = ' ';
  return text;
}

TEST(AlertTextLines, SplitsAtSemicolons) {
  EXPECT_EQ(AlertTextLines("one line"), (Lines{"one line"}));
  EXPECT_EQ(AlertTextLines("a;;b"), (Lines{"a", "", "b"}));
  EXPECT_EQ(AlertTextLines(";"), (Lines{"", ""}));
  EXPECT_EQ(AlertTextLines("a;"), (Lines{"a", ""}));
  EXPECT_EQ(AlertTextLines(""), (Lines{""}));
}

TEST(AlertTextLines, WrapsAt58) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  const std::string blanksAt30And60 = TextWithBlanks(70, {30, 60});
  const std::string blanksAt57To60 = TextWithBlanks(70, {57, 58, 59, 60});
  const std::string tabAt40 = std::string(39, 'x') + "\t" + std::string(30, 'y');
  const std::vector<Case> cases = {
      {"exactly 58 stays", std::string(58, 'x'), {std::string(58, 'x')}},
      {"cut after the last blank up to 58", blanksAt30And60,
       {blanksAt30And60.substr(0, 29), blanksAt30And60.substr(30)}},
      {"no blank: cut at 58", std::string(70, 'x'), {std::string(58, 'x'), std::string(12, 'x')}},
      {"blanks at 57-60: trailing blanks go, leading ones stay", blanksAt57To60,
       {blanksAt57To60.substr(0, 56), blanksAt57To60.substr(58)}},
      {"a tab is a place to cut", tabAt40, {tabAt40.substr(0, 40), std::string(30, 'y')}},
      {"the remainder wraps again", std::string(130, 'x'),
       {std::string(58, 'x'), std::string(58, 'x'), std::string(14, 'x')}},
      {"each piece wraps on its own", std::string(60, 'a') + ";b",
       {std::string(58, 'a'), "aa", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AlertTextLines(c.text), c.lines) << c.name;
  // Confirms the remainder's two leading blanks survive, which the case table compares only as a
  // whole line.
  EXPECT_EQ(AlertTextLines(blanksAt57To60)[1].substr(0, 2), "  ");
}

TEST(AlertMessageLines, ListsAreTakenAsTheyAre) {
  const std::string longLine(70, 'l');
  const Value list = Value::Array({Value::Text("first;line"), Value::Integer(3), Value::Text(longLine)});
  // The integer is dropped, and the 70-character line and the ';' stay intact because list
  // elements are not processed.
  EXPECT_EQ(AlertMessageLines(list, "mm/dd/yy"), (Lines{"first;line", longLine}));
}

TEST(AlertMessageLines, OtherValuesBecomeText) {
  EXPECT_EQ(AlertMessageLines(Value::Integer(42), "mm/dd/yy"), (Lines{"42"}));
  // The display text's leading blanks are trimmed, leaving "3.50".
  EXPECT_EQ(AlertMessageLines(Value::Floating(3.5, 10, 2), "mm/dd/yy"), (Lines{"3.50"}));
  EXPECT_EQ(AlertMessageLines(Value::Logical(false), "mm/dd/yy"), (Lines{".F."}));
  EXPECT_EQ(AlertMessageLines(Value::Nil(), "mm/dd/yy"), (Lines{"NIL"}));
  EXPECT_EQ(AlertMessageLines(Value::Date(2451545), "mm/dd/yy"), (Lines{"01/01/00"}));
  EXPECT_EQ(AlertMessageLines(Value::Date(2451545), "dd.mm.yyyy"), (Lines{"01.01.2000"}));
  EXPECT_EQ(AlertMessageLines(Value::Date(0), "mm/dd/yy"), (Lines{"  /  /  "}));
}

TEST(AlertOptions, KeepsNonEmptyTextsOrOffersOk) {
  EXPECT_EQ(AlertOptions(Value::Array({Value::Text(""), Value::Integer(5), Value::Text("Yes")})),
            (Lines{"Yes"}));
  EXPECT_EQ(AlertOptions(Value::Array({})), (Lines{"Ok"}));
  EXPECT_EQ(AlertOptions(Value::Nil()), (Lines{"Ok"}));
  // A text is not a list, so it yields no labels and the default is offered.
  EXPECT_EQ(AlertOptions(Value::Text("Quit")), (Lines{"Ok"}));
}

TEST(AlertColours, FromTheColourText) {
  struct Case {
    const char* text;
    const char* normal;
    const char* highlight;
  };
  const std::vector<Case> cases = {
      {"", "W+/R", "W+/B"},
      {"N/W", "N/W", "W/N"},
      {"W+/B", "W+/B", "B/W"},
      {"GR+", "GR+/R", "R/GR"},            // no background: R
      {"4/1", "R/B", "B/R"},               // numbers become letters
      {"12/3,14/9", "R+/BG", "GR+/B"},     // "+" leaves a highlight background
      {"w/n,r", "w/n", "r/B"},             // highlight without background: B
      {"W/N,N/W*", "W/N", "N/W"},
      {"XY/N", "W+/R", "R/W"},             // invalid normal pair
      {"GB/N,N/W", "W+/R", "N/W"},         // letters must be in the listed order
      {"W/N,Q/N", "W/N", "W+/B"},          // invalid highlight pair
      {"16/N", "W+/R", "R/W"},             // numbers only up to 15
      {" W + / B , N / W ", "W+/B", "N/W"},
      {"/B", "W+/R", "R/W"},               // "/" first: the whole pair is the foreground
  };
  for (const Case& c : cases) {
    const AlertColours colours = AlertColoursFrom(c.text);
    EXPECT_EQ(colours.normal, c.normal) << '"' << c.text << '"';
    EXPECT_EQ(colours.highlight, c.highlight) << '"' << c.text << '"';
  }
}

TEST(AlertGeometry, ErrorHandlerExampleOn80By25) {
  // 37- and 13-character lines with options totalling 28 columns give an interior width of 39.
  const Lines lines = {"Error DBFNTX/1001  Open error: zo.dbf", "(DOS Error 2)"};
  const AlertGeometry g = AlertGeometryFor(lines, {"Quit", "Retry", "Default"}, 24, 79);
  EXPECT_EQ(g.top, 9);
  EXPECT_EQ(g.left, 19);
  EXPECT_EQ(g.bottom, 14);
  EXPECT_EQ(g.right, 59);
  EXPECT_EQ(g.lineCols, (std::vector<int>{21, 33}));
  EXPECT_EQ(g.optionRow, 13);
  EXPECT_EQ(g.optionCols, (std::vector<int>{26, 34, 43}));
}

TEST(AlertGeometry, ASingleLineGetsFourMoreColumns) {
  const std::string text(30, 'x');
  const AlertGeometry one = AlertGeometryFor({text}, {"Ok"}, 24, 79);
  const AlertGeometry two = AlertGeometryFor({text, "y"}, {"Ok"}, 24, 79);
  // right - left is the interior width plus one; the lone line adds four to 30 + 2.
  EXPECT_EQ(one.right - one.left, 30 + 2 + 4 + 1);
  EXPECT_EQ(two.right - two.left, 30 + 2 + 1);
  EXPECT_EQ(one.lineCols[0], one.left + 1 + 3);  // (36 - 30) / 2 + 0.5, truncated
}

TEST(AlertGeometry, TooBigForTheScreenIsPlacedByTheSameFormulas) {
  // A 58-character lone line gives width 64, so the left formula uses 66 and the box extends past
  // both edges.
  const AlertGeometry g = AlertGeometryFor({std::string(58, 'x')}, {"Ok"}, 4, 39);
  EXPECT_EQ(g.top, 0);     // (4 - 5) / 2 + 0.5 = 0, truncated toward zero
  EXPECT_EQ(g.left, -13);  // (39 - 66) / 2 + 0.5 = -13
  EXPECT_EQ(g.right, 52);
}

}  // namespace
}  // namespace vk
