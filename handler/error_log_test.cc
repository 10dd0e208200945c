/*
 * Tests LOGERROR against the report it leaves in the working directory, read back with logText and
 * split at each CR LF by CrLfLines. Each test first sets the stage: screen output, calling frames
 * pushed with ProcFrame, an open table, or log settings. It then makes one or two LOGERROR calls
 * and checks lines by position or with HasLine. FaultFileSystem, installed for a scope by
 * ScopedFileSystem, makes chosen opens or writes fail or come up short. That covers the fallback
 * to error.log, the loss of single lines, the one-line notice on handle 2, and the removal of a
 * log that got no lines.
 */
#include "handler/error_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/handler_test_support.h"
#include "handler/log_lines.h"
#include "platform/file_system.h"
#include "platform/win32_codes.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

using ErrorLogTest = HandlerTest;

// Looks for a line anywhere in the report, for lines whose position moves with the length of the
// blocks before them.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// "$ veskaro" is painted on the terminal directly, while DISPOUTAT goes through the console. The
// screen copy must show only the console's text.
TEST_F(ErrorLogTest, WritesTheReportOfTheMomentWithCrLf) {
  terminal_.paint(0, 0, "$ veskaro");  // the user's earlier output, unknown to the console
  ops::DISPOUTAT(2, 0, Value::Text("drawn by the tool"));
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  ProcFrame open("DBUSEAREA");
  ops::LOGERROR(MissingTableRecord());

  const std::string text = logText();
  // Each CR LF ends one piece, so n endings split into n+1 pieces, the last one empty. A bare LF
  // anywhere would make the LF count exceed size-1.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
            static_cast<long>(CrLfLines(text).size()) - 1)
      << "every line ends with CR LF";
  const std::vector<std::string> lines = CrLfLines(text);
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ(lines.back(), "") << "the last line is ended too";
  // Index 0 is the starred heading and 1 the blank line after it, so the date is the first fact,
  // at 2.
  EXPECT_EQ(lines[2], "Date ............: 12/14/15");
  EXPECT_EQ(lines[3], "Time ............: 09:05:03");
  EXPECT_EQ(lines[4], "Available Memory : 123456");
  EXPECT_EQ(lines[7], "Application      : /opt/tool/veskaro");
  EXPECT_EQ(lines[8], "Operating System : Test OS 1.0");
  EXPECT_EQ(lines[9], "Compiler         : " + platform::CompilerDescription());
  EXPECT_EQ(lines[11], "Build Date       : " + platform::BuildDateTime());
  // This label ends at the colon with no blank, so the area number follows it directly.
  EXPECT_EQ(lines[12], "Current Area ....:1");
  EXPECT_TRUE(HasLine(lines, "Color is ........: W/N,N/W,N/N,N/N,N/W"));
  EXPECT_TRUE(HasLine(lines, "Cursor is .......: " + std::to_string(ops::SETCURSOR())));
  EXPECT_TRUE(HasLine(lines, "DBUSEAREA             :       0 in Module: "));
  EXPECT_TRUE(HasLine(lines, "MAIN                  :      12 in Module: VESKARO"));
  // The screen copy is the console's own picture of the screen: what the tool drew.
  EXPECT_TRUE(HasLine(lines, "|" + std::string(80, ' ') + "|"));
  // Row 2 holds the 17 characters drawn there plus 63 blanks, making the 80 cells of a row; the
  // same 80 columns appear in the blank row above.
  EXPECT_TRUE(HasLine(lines, "|drawn by the tool" + std::string(63, ' ') + "|"));
  // Only screen rows are 82 wide and begin with '|': two bars around 80 cells. The frame lines
  // begin with '+', so 25 counts the rows alone.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.size() == 82 && l[0] == '|'; }),
            25);
}

// Eight records; from the top, a skip of 6 lands on record 7. The empty ScriptedHandler collects
// any error raised meanwhile.
TEST_F(ErrorLogTest, ListsTheOpenTableAtItsRecord) {
  DbfBuilder table("KOMU C 4, TRASA C 4, AUTO C 4");
  for (int i = 1; i <= 8; ++i) table.record({"k" + std::to_string(i), "t", ""});
  table.writeTo(dir_.at("zo.dbf"));
  ScriptedHandler unexpected({});
  ops::DBUSEAREA(Value::Logical(false), std::nullopt, Value::Text("zo"), std::nullopt, std::nullopt,
                 Value::Logical(false), std::nullopt);
  ops::DBGOTOP();
  ops::DBSKIP(Value::Integer(6));
  ASSERT_EQ(ops::RECNO(), 7u);

  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(15);
  ops::LOGERROR(newError());
  const std::vector<std::string> lines = CrLfLines(logText());
  const auto area = std::find(lines.begin(), lines.end(), "Work Area No ....: 1");
  ASSERT_NE(area, lines.end());
  // The block runs from the area number to its closing blank line. Filter, relation and key are
  // empty and the order is 0, because only number, alias and record are filled in.
  EXPECT_EQ(std::vector<std::string>(area, area + 8),
            (std::vector<std::string>{
                "Work Area No ....: 1", "Alias ...........: ZO", "Current Recno ...: 7",
                "Current Filter ..: ", "Relation Exp. ...: ", "Index Order .....: 0",
                "Active Key ......: ", ""}));
  // Writing the log leaves the current work area where it was.
  EXPECT_EQ(CurrentAreaNumber(), 1);
}

// Create mode empties the 20000-character file first. The report then starts at its first byte: 31
// stars, because (79 - 16) / 2 = 31 for the 16-character title.
TEST_F(ErrorLogTest, CreateModeReplacesTheLastReport) {
  dir_.writeFile("error.log", std::string(20000, '~'));
  ops::LOGERROR(MissingTableRecord());
  const std::string text = logText();
  EXPECT_EQ(text.find('~'), std::string::npos);
  EXPECT_EQ(text.rfind(std::string(31, '*') + " Error log file ", 0), 0u);
}

// The first call finds no run.log and creates it. The second finds it and appends the same text,
// so the file holds exactly two copies. The default error.log is never touched.
TEST_F(ErrorLogTest, AppendFlagAddsToAnExistingFileOrCreatesIt) {
  TheSettings().ErrorLogFile = "run.log";
  TheSettings().ErrorLogAppend = true;
  ops::LOGERROR(MissingTableRecord());
  const std::string first = dir_.readFile("run.log");
  EXPECT_EQ(first.rfind(std::string(31, '*'), 0), 0u);

  ops::LOGERROR(MissingTableRecord());
  EXPECT_EQ(dir_.readFile("run.log"), first + first);
  EXPECT_FALSE(logExists());
}

// The missing directory makes the create fail, so the report lands in error.log. Its Involved File
// line shows the record's zo.dbf.
TEST_F(ErrorLogTest, FallsBackToErrorLogWhenTheNamedFileCannotBeCreated) {
  TheSettings().ErrorLogFile = "no_such_directory/run.log";
  ops::LOGERROR(MissingTableRecord());
  EXPECT_TRUE(logExists());
  EXPECT_NE(logText().find("Involved File ...: zo.dbf\r\n"), std::string::npos);
}

// No report and no error raised, but the error output says why.
TEST_F(ErrorLogTest, NoFileNoReportAndNoError) {
  // opens counts attempts: a name equal to error.log in any letter case gets no second try.
  struct Case {
    const char* name;
    int opens;  // the named file, then error.log unless that was the name
    const char* said;
  } cases[] = {{"error.log", 1, "error.log"}, {"ERROR.LOG", 1, "ERROR.LOG"}, {"run.log", 2, "error.log"}};
  for (const Case& c : cases) {
    const size_t before = terminal_.handleOutput(2).size();
    dir_.writeFile("error.log", "the last report");
    TheSettings().ErrorLogFile = c.name;
    FaultFileSystem faults(platform::Files());
    platform::ScopedFileSystem scoped(faults);
    // Every open from the first on fails with access denied (code 5). The existing error.log
    // therefore keeps its old text, and no write is attempted.
    faults.failCall({FileOp::Open}, 1, win32::kAccessDenied,
                    FaultFileSystem::Persistence::FromThenOn);
    ScriptedHandler unexpected({});
    ops::LOGERROR(MissingTableRecord());
    EXPECT_EQ(faults.calls(FileOp::Open), c.opens) << c.name;
    EXPECT_EQ(faults.calls(FileOp::Write), 0) << c.name;
    EXPECT_EQ(dir_.readFile("error.log"), "the last report") << c.name;
    EXPECT_TRUE(unexpected.seen().empty()) << c.name;
    // The notice starts with CR LF, then the name, " not written: ", the system's reason and the
    // code in parentheses.
    EXPECT_EQ(terminal_.handleOutput(2).substr(before),
              "\r\n" + std::string(c.said) + " not written: Access is denied. (DOS Error 5)")
        << c.name;
  }
}

// The third write is the date line (heading, blank, date), so only that line is missing. The time
// moves up to index 2.
TEST_F(ErrorLogTest, AFailedWriteLosesOnlyItsLine) {
  FaultFileSystem faults(platform::Files());
  platform::ScopedFileSystem scoped(faults);
  faults.failCall({FileOp::Write}, 3, win32::kDiskFull);
  ops::LOGERROR(MissingTableRecord());
  EXPECT_EQ(faults.faultsFired(), 1);

  const std::vector<std::string> lines = CrLfLines(logText());
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Time ............: 09:05:03") << "the date line is lost";
  EXPECT_EQ(lines[3], "Available Memory : 123456");
  // The report ends with blank lines from the screen dump. With the trailing empty piece, the
  // piece count equals the write attempts, since the lost line took its CR LF with it.
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(static_cast<int>(lines.size()), faults.calls(FileOp::Write));
}

// Only the first shortfall is said; a transfer cut short without a system
// error has no reason to give.
TEST_F(ErrorLogTest, ALogWrittenShortIsSaidOnTheErrorOutput) {
  // failed: every write from the third on fails with disk full (112). Otherwise a write is cut
  // short with no system error, so the notice has no reason part.
  struct Case {
    bool failed;  // else cut short
    const char* said;
  } cases[] = {
      {true, "\r\nerror.log written short: There is not enough space on the disk. (DOS Error 112)"},
      {false, "\r\nerror.log written short"},
  };
  for (const Case& c : cases) {
    const size_t before = terminal_.handleOutput(2).size();
    FaultFileSystem faults(platform::Files());
    platform::ScopedFileSystem scoped(faults);
    if (c.failed) {
      faults.failCall({FileOp::Write}, 3, win32::kDiskFull, FaultFileSystem::Persistence::FromThenOn);
    } else {
      faults.shortenCall({FileOp::Write}, 1, 3);
    }
    ops::LOGERROR(MissingTableRecord());
    EXPECT_EQ(terminal_.handleOutput(2).substr(before), c.said);
  }
}

// Not one line reached the file: a log the call made is taken away again,
// one that was there stays (emptied), and the error output says "not written".
TEST_F(ErrorLogTest, ALogNothingReachedIsNotLeftAsAnEmptyReport) {
  // A file the call created is removed again, while one that existed before stays as the create
  // emptied it.
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "there before" : "made by the call");
    if (existed) {
      dir_.writeFile("error.log", "the last report");
    } else {
      // Clears any log left by an earlier case, so the create makes a new file.
      std::remove(dir_.at("error.log").c_str());
    }
    const size_t before = terminal_.handleOutput(2).size();
    FaultFileSystem faults(platform::Files());
    platform::ScopedFileSystem scoped(faults);
    // Every write fails, so not one line reaches the file and the "not written" path runs.
    faults.failCall({FileOp::Write}, 1, win32::kDiskFull, FaultFileSystem::Persistence::FromThenOn);
    ops::LOGERROR(MissingTableRecord());
    EXPECT_EQ(logExists(), existed);
    if (existed) {
      EXPECT_EQ(logText(), "");
    }
    EXPECT_EQ(terminal_.handleOutput(2).substr(before),
              "\r\nerror.log not written: There is not enough space on the disk. (DOS Error 112)");
  }
}

}  // namespace
}  // namespace vk
