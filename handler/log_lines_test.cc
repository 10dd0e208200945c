/*
 * Checks ErrorLogLines against whole expected reports, and checks the three layout helpers on
 * their own. MissingTable builds the error record and RunFacts the facts around it, with an 80 x
 * 25 numbered screen. ExpectedScreenDump derives the framed screen copy that ends such a report.
 * The first test compares every line. The others change one fact and then look at fixed line
 * indices, or find the trace by its dash rule, so adding or removing a report line shifts those
 * indices.
 */
#include "handler/log_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vk {
namespace {

// The open of a missing zo.dbf at line 12 of MAIN.
Error MissingTable() {
  Error error;
  error.SubSystem = "DBFNTX";
  // GenCode does not reach the report: the System Code line shows SubCode, 1001.
  error.GenCode = 21;
  error.SubCode = 1001;
  error.Description = "Open error";
  error.FileName = "zo.dbf";
  // OsCode is reported as the Dos Error Code line.
  error.OsCode = 2;
  error.CanRetry = true;
  // With CanDefault true the report says Default Status True.
  error.CanDefault = true;
  error.ProcName = "DBUSEAREA";
  // A ProcLine of 0 still gives a trace line, written as six blanks and 0 in the seven-column
  // picture.
  error.ProcLine = 0;
  return error;
}

// An 80 x 25 screen whose rows show their own number, so a row out of place shows.
LogScreen NumberedScreen(int rows, int columns) {
  // maxRow and maxCol are last indices, so 25 rows and 80 columns give H = 24 and W = 79, and W +
  // 1 = 80 characters per row, as LogScreen requires.
  LogScreen screen{rows - 1, columns - 1, {}};
  for (int row = 0; row < rows; ++row) {
    std::string text = "row " + std::to_string(row);
    // Pads with blanks to exactly one row's width, so row r starts at offset r * 80 in the
    // characters.
    text.resize(static_cast<size_t>(columns), ' ');
    screen.characters += text;
  }
  return screen;
}

// No setting is changed, so the Environmental Information lines of the first test are the defaults
// of Settings.
LogFacts RunFacts() {
  LogFacts facts;
  // A single-digit hour, minute and second appear zero-padded: 09:05:03.
  facts.now = {2015, 12, 14, 9, 5, 3};
  facts.freeMemoryKb = 123456;
  facts.application = "/opt/tool/veskaro";
  facts.operatingSystem = "Linux 6.1.0 x86_64 Debian GNU/Linux 12 (bookworm)";
  facts.compiler = "GNU C++ 12.2.0";
  facts.version = "1.0.0";
  facts.buildDate = "Dec  4 2015 08:00:00";
  facts.currentArea = 1;
  facts.color = "W/N,N/W,N/N,N/N,N/W";
  facts.cursor = 1;
  facts.outerLevels = {{"MAIN", 12, "VESKARO"}};
  facts.screen = NumberedScreen(25, 80);
  return facts;
}

std::vector<std::string> ExpectedScreenDump(const LogScreen& screen) {
  // The frame is W + 3 = 82 wide: the 80 row characters plus a bar on each side.
  const std::string frame = "+" + std::string(82 - 2, '-') + "+";
  // The heading is centred in W = 79: 79 - 19 = 60 fill characters, 30 on each side.
  std::vector<std::string> lines = {
      std::string(30, '#') + " Video Screen Dump " + std::string(30, '#'), "", frame};
  // The row count and width are fixed at 25 and 80, so this helper fits only RunFacts' screen.
  for (int row = 0; row < 25; ++row) {
    lines.push_back("|" + screen.characters.substr(static_cast<size_t>(row) * 80, 80) + "|");
  }
  // The bottom frame and two blank lines end the report.
  lines.insert(lines.end(), {frame, "", ""});
  return lines;
}

TEST(ErrorLogLinesTest, MissingTableReportOnAnEightyByTwentyFiveConsole) {
  const LogFacts facts = RunFacts();
  // " Error log file " is 16 long, so floor(63 / 2) = 31 stars come before it and 32 after;
  // "Detailed Work Area Items" is 24 long, giving 27 and 28.
  std::vector<std::string> expected = {
      std::string(31, '*') + " Error log file " + std::string(32, '*'),
      "",
      "Date ............: 12/14/15",
      "Time ............: 09:05:03",
      "Available Memory : 123456",
      "Multi Threading  : No",
      "Optimization ....: 0",
      "Application      : /opt/tool/veskaro",
      "Operating System : Linux 6.1.0 x86_64 Debian GNU/Linux 12 (bookworm)",
      "Compiler         : GNU C++ 12.2.0",
      "veskaro  Version : 1.0.0",
      "Build Date       : Dec  4 2015 08:00:00",
      "Current Area ....:1",
      "",
      std::string(26, '-') + " Environmental Information " + std::string(26, '-'),
      "",
      "Exact is ........: Off",
      "Fixed is ........: Off",
      "Decimals is at ..: 2",
      "Date Format is ..: mm/dd/yy",
      "Epoch is ........: 1900",
      "Path is .........: ",
      "Default is ......: ",
      "Exclusive is ....: On",
      "SoftSeek is .....: Off",
      "Unique is .......: Off",
      "Deleted is ......: Off",
      "Cancel is .......: On",
      "Debug is ........: False",
      "Color is ........: W/N,N/W,N/N,N/N,N/W",
      "Cursor is .......: 1",
      "Console is ......: On",
      "Alternate is ....: Off",
      "AltFile is ......: ",
      "Device is .......: SCREEN",
      "Printer is ......: False",
      "PrintFile is ....: PRN",
      "Margin is .......: 0",
      "Bell is .........: Off",
      "Confirm is ......: Off",
      "Escape is .......: On",
      "Insert is .......: Off",
      "Intensity is ....: On",
      "Scoreboard is ...: On",
      "Delimeters is ...: Off",
      "Delimchars is ...: ::",
      "Wrap is .........: Off",
      "Message is ......: 0",
      "MCenter is ......: Off",
      "",
      std::string(27, '=') + "Detailed Work Area Items" + std::string(28, '='),
      "",
      "",
      std::string(20, '+') + " Internal Error Handling Information  " + std::string(21, '+'),
      "",
      "Subsystem Call ..: DBFNTX",
      "System Code .....: 1001",
      "Default Status ..: True",
      "Description .....: Open error",
      "Operation .......: ",
      "Arguments .......: ",
      "Involved File ...: zo.dbf",
      "Dos Error Code ..: 2",
      "",
      " Trace Through:",
      "----------------",
      "DBUSEAREA             :       0 in Module: ",
      "MAIN                  :      12 in Module: VESKARO",
      "",
      "",
  };
  const std::vector<std::string> dump = ExpectedScreenDump(facts.screen);
  expected.insert(expected.end(), dump.begin(), dump.end());

  const std::vector<std::string> lines = ErrorLogLines(MissingTable(), facts);
  // Checked with ASSERT so that the loop below never indexes past either vector.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;

  // Indices 0 and 14 are the fixed-width headings; 50, 53 and 70 are centred in W, which is also
  // 79 on this screen.
  for (size_t heading : {size_t{0}, size_t{14}, size_t{50}, size_t{53}, size_t{70}}) {
    EXPECT_EQ(lines[heading].size(), 79u) << lines[heading];
  }
  // Indices 72 to 98 are the top frame, the 25 rows and the bottom frame.
  for (size_t i = 72; i < 72 + 27; ++i) EXPECT_EQ(lines[i].size(), 82u) << "line " << i;
}

TEST(ErrorLogLinesTest, OpenTableAtLineFifteen) {
  LogFacts facts = RunFacts();
  // Area 1 is the current area; area 601 is given too, but the expected block below holds only
  // area 1.
  facts.workAreas = {{1, "ZO", 7, "", "", 0, ""}, {601, "FAR", 1, "", "", 0, ""}};
  facts.outerLevels.clear();
  Error error;
  error.SubSystem = "BASE";
  error.SubCode = 1003;
  error.Description = "Variable does not exist";
  error.Operation = "AUTO";
  error.CanRetry = true;
  error.ProcName = "MAIN";
  // With no outer levels, the record's own procedure, line and module make up the whole trace.
  error.ProcLine = 15;
  error.ModuleName = "VESKARO";
  const std::vector<std::string> lines = ErrorLogLines(error, facts);

  // Each listed area takes seven labelled lines and two blank ones, starting right after the
  // heading at index 50 and its blank line.
  const std::vector<std::string> area = {"Work Area No ....: 1",
                                         "Alias ...........: ZO",
                                         "Current Recno ...: 7",
                                         "Current Filter ..: ",
                                         "Relation Exp. ...: ",
                                         "Index Order .....: 0",
                                         "Active Key ......: ",
                                         "",
                                         ""};
  ASSERT_GE(lines.size(), 52u + area.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 52, lines.begin() + 52 + 9), area)
      << "area 601 lies beyond the areas the report lists";
  // Index 61 must already be the '+' heading, so no second area block follows.
  EXPECT_EQ(lines[52 + 9][0], '+');

  // The 16-dash rule occurs once, under " Trace Through:", so the trace is found without counting
  // lines.
  const auto trace = std::find(lines.begin(), lines.end(), "----------------");
  ASSERT_NE(trace, lines.end());
  EXPECT_EQ(*(trace + 1), "MAIN                  :      15 in Module: VESKARO");
  EXPECT_EQ(*(trace + 2), "");
  EXPECT_EQ(*(trace + 3), "");
  // Two blank lines and then the '#' screen dump heading follow, so the trace ends with the
  // record's level.
  EXPECT_EQ((*(trace + 4))[0], '#');
}

TEST(ErrorLogLinesTest, OuterLevelsEndAtTheFirstNamelessOne) {
  LogFacts facts = RunFacts();
  // The nameless third level ends the chain, so X after it is not listed.
  facts.outerLevels = {{"INNER", 3, "M"}, {"OUTER", 1234, "VESKARO"}, {"", 0, ""}, {"X", 1, ""}};
  const std::vector<std::string> lines = ErrorLogLines(MissingTable(), facts);
  const auto trace = std::find(lines.begin(), lines.end(), "----------------");
  ASSERT_NE(trace, lines.end());
  // trace + 1 is the record's own DBUSEAREA line; the outer levels follow it.
  EXPECT_EQ(*(trace + 2), "INNER                 :       3 in Module: M");
  // 1234 gets a comma before its last three digits: "  1,234".
  EXPECT_EQ(*(trace + 3), "OUTER                 :   1,234 in Module: VESKARO");
  EXPECT_EQ(*(trace + 4), "");
  EXPECT_EQ(*(trace + 5), "");
}

TEST(ErrorLogLinesTest, ConsoleWithoutColumnsGetsNoScreenCopy) {
  LogFacts facts = RunFacts();
  // With W = 0 no screen characters are copied.
  facts.screen = LogScreen{0, 0, ""};
  const std::vector<std::string> lines = ErrorLogLines(MissingTable(), facts);
  // With W = 0 the headings centred in W come out uncut and with no fill, as the bare heading
  // text.
  EXPECT_EQ(lines[50], "Detailed Work Area Items ");
  EXPECT_EQ(lines[53], " Internal Error Handling Information  ");
  // The report ends with this notice after two blank lines, in place of the framed copy.
  EXPECT_EQ(lines.back(), " Video Screen Dump not available");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines[lines.size() - 3], "");
  // The first two headings keep their fixed width.
  EXPECT_EQ(lines[0].size(), 79u);
  EXPECT_EQ(lines[14].size(), 79u);
}

TEST(ErrorLogLinesTest, NarrowScreenCutsHeadingsAndFramesItsRows) {
  LogFacts facts = RunFacts();
  // H = 1 and W = 9 give two rows of ten characters each.
  facts.screen = LogScreen{1, 9, "abcdefghijKLMNOPQRST"};
  const std::vector<std::string> lines = ErrorLogLines(MissingTable(), facts);
  // Headings centred in W = 9 are cut to their first nine characters.
  EXPECT_EQ(lines[50], "Detailed ");
  EXPECT_EQ(lines[53], " Internal");
  const std::vector<std::string> tail(lines.end() - 8, lines.end());
  // The frames are W + 3 = 12 wide, and each row sits between two bars.
  EXPECT_EQ(tail, (std::vector<std::string>{" Video Sc", "", "+----------+", "|abcdefghij|",
                                            "|KLMNOPQRST|", "+----------+", "", ""}));
}

TEST(ErrorLogLinesTest, SettingsFollowTheirOwnRules) {
  LogFacts facts = RunFacts();
  // Debug and Printer are written as True or False, while Exact is written as On or Off.
  facts.settings.Debug = true;
  facts.settings.Printer = true;
  facts.settings.Exact = true;
  // A negative number is written whole, sign included: -3.
  facts.settings.Decimals = -3;
  facts.settings.AltFile = "alt.txt";
  // Four y letters give the four-digit year: 14.12.2015.
  facts.settings.DateFormat = "dd.mm.yyyy";
  // Without a console colour or cursor, the value after the label is empty.
  facts.color.reset();
  facts.cursor.reset();
  const std::vector<std::string> lines = ErrorLogLines(MissingTable(), facts);
  EXPECT_EQ(lines[2], "Date ............: 14.12.2015");
  EXPECT_EQ(lines[16], "Exact is ........: On");
  EXPECT_EQ(lines[18], "Decimals is at ..: -3");
  EXPECT_EQ(lines[19], "Date Format is ..: dd.mm.yyyy");
  EXPECT_EQ(lines[28], "Debug is ........: True");
  EXPECT_EQ(lines[29], "Color is ........: ");
  EXPECT_EQ(lines[30], "Cursor is .......: ");
  EXPECT_EQ(lines[33], "AltFile is ......: alt.txt");
  EXPECT_EQ(lines[35], "Printer is ......: True");
}

TEST(ErrorLogLinesTest, ArgumentsOfTheRecord) {
  Error error = MissingTable();
  // Each argument shows as its index in brackets, its type letter and its value; NIL shows only
  // Type: U.
  error.Args = std::vector<Value>{Value::Text("zo"), Value::Integer(5), Value::Nil()};
  const std::vector<std::string> lines = ErrorLogLines(error, RunFacts());
  EXPECT_EQ(lines[60],
            "Arguments .......:  [ 1] = Type: C Val: zo [ 2] = Type: N Val:          5 [ 3] = "
            "Type: U");
}

TEST(TraceLineTest, NameAndLinePicture) {
  struct Case {
    const char* name;
    uint16_t line;
    const char* text;
  } cases[] = {
      {"DBUSEAREA", 0, "DBUSEAREA             :       0 in Module: "},
      {"MAIN", 12, "MAIN                  :      12 in Module: VESKARO"},
      {"MAIN", 999, "MAIN                  :     999 in Module: VESKARO"},
      {"MAIN", 1000, "MAIN                  :   1,000 in Module: VESKARO"},
      {"MAIN", 1234, "MAIN                  :   1,234 in Module: VESKARO"},
      {"MAIN", 65535, "MAIN                  :  65,535 in Module: VESKARO"},
      {"A_PROCEDURE_NAME_LONGER_THAN_21", 7, "A_PROCEDURE_NAME_LONG :       7 in Module: VESKARO"},
      {"EXACTLY_TWENTY_ONE_CH", 7, "EXACTLY_TWENTY_ONE_CH :       7 in Module: VESKARO"},
  };
  // Names are cut at 21 characters, as in A_PROCEDURE_NAME_LONG. The line picture is seven columns
  // wide, with a comma from 1,000 up to 65,535, the largest uint16_t.
  for (const Case& c : cases) {
    // Only the DBUSEAREA case uses an empty module.
    const bool main = std::string(c.name) != "DBUSEAREA";
    EXPECT_EQ(TraceLine(c.name, c.line, main ? "VESKARO" : ""), c.text);
  }
}

TEST(CenteredTextTest, FillsAroundAndCuts) {
  // (7 - 2) / 2 = 2 fill characters go before and the other 3 after; with three letters it is 2
  // and 2.
  EXPECT_EQ(CenteredText("ab", 7, '*'), "**ab***");
  EXPECT_EQ(CenteredText("abc", 7, '*'), "**abc**");
  // Text longer than the width is cut; text of exactly the width comes back unchanged.
  EXPECT_EQ(CenteredText("abcdefgh", 7, '*'), "abcdefg");
  EXPECT_EQ(CenteredText("abcdefg", 7, '*'), "abcdefg");
}

TEST(FormatLogDateTest, LettersOfTheDateFormat) {
  const platform::LocalDateTime when{2015, 12, 14, 0, 0, 0};
  EXPECT_EQ(FormatLogDate(when, "mm/dd/yy"), "12/14/15");
  EXPECT_EQ(FormatLogDate(when, "yyyy-mm-dd"), "2015-12-14");
  // Upper-case letters work as well.
  EXPECT_EQ(FormatLogDate(when, "DD.MM.YYYY"), "14.12.2015");
  // Month and day are zero-padded, and yy keeps the last two digits of the year: 2003 gives 03.
  EXPECT_EQ(FormatLogDate({2003, 1, 5, 0, 0, 0}, "mm/dd/yy"), "01/05/03");
}

}  // namespace
}  // namespace vk
