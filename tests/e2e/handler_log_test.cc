// Runs of the tool without a terminal that end through the error handler:
// the exit code, the error log line by line, and what is left on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testing/crlf_lines.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/missing_table_lines.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

using e2e::RunTool;
using e2e::ToolRun;

// One expected log line: the exact text, or a pattern for the lines that
// depend on the moment and the machine.
struct LogLine {
  // text is compared whole as a string, or matched as a regular expression when pattern is set.
  std::string text;
  bool pattern = false;
};

LogLine Exact(std::string text) { return {std::move(text), false}; }
LogLine Pattern(std::string regex) { return {std::move(regex), true}; }

// Lines are compared by position, so an extra, missing or reordered line fails. The count is
// asserted first so the loop never reads past either vector, and the whole log is printed when the
// counts differ.
void ExpectLog(const std::string& log, const std::vector<LogLine>& expected) {
  const std::vector<std::string> lines = CrLfLines(log);
  ASSERT_EQ(lines.size(), expected.size()) << log;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (expected[i].pattern) {
      // regex_match must cover the entire line, so a pattern also rejects anything after what it
      // describes.
      EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i].text)))
          << "line " << i << ": " << lines[i];
    } else {
      EXPECT_EQ(lines[i], expected[i].text) << "line " << i;
    }
  }
}

// The report up to the work areas, the same for every run without a terminal.
std::vector<LogLine> ReportHead() {
  // Both banner lines are 79 characters wide: 31 + 16 + 32 for the error heading and 26 + 27 + 26
  // for the environment heading.
  std::vector<LogLine> head = {
      Exact(std::string(31, '*') + " Error log file " + std::string(32, '*')),
      Exact(""),
      Pattern(R"(Date \.{12}: \d\d/\d\d/\d\d)"),
      Pattern(R"(Time \.{12}: \d\d:\d\d:\d\d)"),
      Pattern(R"(Available Memory : \d+)"),
      Exact("Multi Threading  : No"),
      Exact("Optimization ....: 0"),
      Exact("Application      : " + e2e::ToolPath().string()),
      Pattern("Operating System : " + e2e::ToolSystem() + " .+"),
      Pattern(R"(Compiler         : .+ \d+\.\d+.*)"),
      Pattern(R"(veskaro  Version : \d+\.\d+\.\d+)"),
      Pattern(R"(Build Date       : [A-Z][a-z]{2} [ \d]\d \d{4} \d\d:\d\d:\d\d)"),
      Exact("Current Area ....:1"),
      Exact(""),
      Exact(std::string(26, '-') + " Environmental Information " + std::string(26, '-')),
      Exact(""),
  };
  // The settings must appear in exactly this order, and the empty string at the end is the blank
  // line before the work area heading.
  for (const char* setting : {"Exact is ........: Off",    "Fixed is ........: Off",
                              "Decimals is at ..: 2",      "Date Format is ..: mm/dd/yy",
                              "Epoch is ........: 1900",   "Path is .........: ",
                              "Default is ......: ",       "Exclusive is ....: On",
                              "SoftSeek is .....: Off",    "Unique is .......: Off",
                              "Deleted is ......: Off",    "Cancel is .......: On",
                              "Debug is ........: False",  "Color is ........: W/N,N/W,N/N,N/N,N/W",
                              "Cursor is .......: 1",      "Console is ......: On",
                              "Alternate is ....: Off",    "AltFile is ......: ",
                              "Device is .......: SCREEN", "Printer is ......: False",
                              "PrintFile is ....: PRN",    "Margin is .......: 0",
                              "Bell is .........: Off",    "Confirm is ......: Off",
                              "Escape is .......: On",     "Insert is .......: Off",
                              "Intensity is ....: On",     "Scoreboard is ...: On",
                              "Delimeters is ...: Off",    "Delimchars is ...: ::",
                              "Wrap is .........: Off",    "Message is ......: 0",
                              "MCenter is ......: Off",    ""}) {
    head.push_back(Exact(setting));
  }
  // Without a terminal the screen has no columns: the headings stand unpadded.
  head.push_back(Exact("Detailed Work Area Items "));
  head.push_back(Exact(""));
  return head;
}

// record holds the lines that describe the error and trace holds the call lines. The fixed
// headings, the blank lines and the closing screen dump line wrap them in this order.
std::vector<LogLine> ReportTail(const std::vector<std::string>& record,
                                const std::vector<std::string>& trace) {
  std::vector<LogLine> tail = {Exact(""), Exact(" Internal Error Handling Information  "),
                               Exact("")};
  for (const std::string& line : record) tail.push_back(Exact(line));
  tail.insert(tail.end(), {Exact(""), Exact(" Trace Through:"), Exact("----------------")});
  for (const std::string& line : trace) tail.push_back(Exact(line));
  tail.insert(tail.end(),
              {Exact(""), Exact(""), Exact(" Video Screen Dump not available"), Exact("")});
  return tail;
}

// a is taken by value, so a temporary head can be extended in place and returned.
std::vector<LogLine> Concat(std::vector<LogLine> a, const std::vector<LogLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<LogLine> MissingTableReport() {
  return Concat(
      ReportHead(),
      ReportTail({"Subsystem Call ..: DBFNTX", "System Code .....: 1001", "Default Status ..: True",
                  "Description .....: Open error", "Operation .......: ", "Arguments .......: ",
                  "Involved File ...: zo.dbf", "Dos Error Code ..: 2"},
                 {"DBUSEAREA             :       0 in Module: ",
                  "MAIN                  :      12 in Module: VESKARO"}));
}

// Without a screen the lines the handler prints go to standard error, and a
// last line ending closes them.
const std::string kMissingTableLines = e2e::kMissingTableChain + "\r\n";

// The run starts in an empty directory. It prints nothing on standard output, and it must not
// create zo.dbf or zo.dbt while failing to open them.
TEST(HandlerLogRunTest, MissingTableEndsWithExitOneAndTheReport) {
  TempDir dir;
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kMissingTableLines);
  ExpectLog(dir.readFile("error.log"), MissingTableReport());
  EXPECT_FALSE(std::filesystem::exists(dir.at("zo.dbf")));
  EXPECT_FALSE(std::filesystem::exists(dir.at("zo.dbt")));
}

TEST(HandlerLogRunTest, ASecondFailingRunLeavesOnlyItsOwnReport) {
  TempDir dir;
  ASSERT_EQ(RunTool(dir.path()).exitCode, 1);
  // The 5000 '~' make the old log longer than any new report. A second run that wrote over the
  // file in place without shortening it would leave extra lines and fail the line count.
  dir.writeFile("error.log", dir.readFile("error.log") + std::string(5000, '~'));
  ASSERT_EQ(RunTool(dir.path()).exitCode, 1);
  ExpectLog(dir.readFile("error.log"), MissingTableReport());
}

TEST(HandlerLogRunTest, MissingFieldIsReportedFromMainWithTheTableOpen) {
  TempDir dir;
  // The table lacks AUTO, so the run gets past the open and fails on the field, with the table
  // open in area 1 and record 1 current.
  const DbfBuilder table =
      DbfBuilder("KOMU C 8, TRASA C 8").record({"Novak", "Praha"}).record({"Dvorak", "Brno"});
  table.writeTo(dir.at("zo.dbf"));
  const ToolRun run = RunTool(dir.path());

  EXPECT_EQ(run.exitCode, 1);
  std::vector<LogLine> expected = ReportHead();
  // These work area lines come between the head and the tail only because a table is open.
  for (const char* line : {"Work Area No ....: 1", "Alias ...........: ZO", "Current Recno ...: 1",
                           "Current Filter ..: ", "Relation Exp. ...: ", "Index Order .....: 0",
                           "Active Key ......: ", ""}) {
    expected.push_back(Exact(line));
  }
  expected = Concat(
      expected,
      ReportTail({"Subsystem Call ..: BASE", "System Code .....: 1003", "Default Status ..: False",
                  "Description .....: Variable does not exist", "Operation .......: AUTO",
                  "Arguments .......: ", "Involved File ...: ", "Dos Error Code ..: 0"},
                 {"MAIN                  :      15 in Module: VESKARO"}));
  ExpectLog(dir.readFile("error.log"), expected);
  // Comparing with the builder's bytes shows that the failed run wrote nothing back to the table.
  EXPECT_EQ(dir.readFile("zo.dbf"), table.bytes()) << "no record is changed";
}

TEST(HandlerLogRunTest, AlertsSwitchedOffEndTheRunAsQuitDoes) {
  TempDir dir;
  // Passing //NOALERT must give the same standard error and log as the run without it above.
  const ToolRun run = RunTool(dir.path(), {"//NOALERT"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kMissingTableLines);
  ExpectLog(dir.readFile("error.log"), MissingTableReport());
}

// A log that cannot be created changes nothing else about the end of the
// run; the error output says why it is missing.
TEST(HandlerLogRunTest, UncreatableLogStillEndsWithExitOne) {
  TempDir dir;
  // A directory takes the log's name, so creating the file fails while the rest of the run's
  // ending still takes place.
  dir.makeDir("error.log");
  const ToolRun run = RunTool(dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            e2e::kMissingTableChain + "\r\nerror.log not written: Access is denied. (DOS Error 5)\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.at("error.log")));
  // The directory is left in place, and nothing is written into it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.at("error.log")));
}

}  // namespace
}  // namespace vk
