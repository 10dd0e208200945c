/*
 * Tests DEFERROR and ERRORSYS on HandlerTest's simulated terminal, where typed keys answer the
 * alert and screensAtKeys holds one screen for each key the alert reads. The tests cover the
 * answers given without asking, the box's exact layout and the options each record's flags allow.
 * They also cover what Quit leaves on the console and in the error log, the case with no columns
 * and the handler installed for real raises. ProcFrame objects build the calling chain that the
 * messages and the log name, and Procs().setLine sets the current line of the innermost frame.
 */
#include "handler/default_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/handler_test_support.h"
#include "platform/file_system.h"
#include "testing/fault_file_system.h"

namespace vk {
namespace {

constexpr int kEsc = 27;
// Enter selects the highlighted option; the "neither" case below shows this ends in Quit when Quit
// is the only option.
constexpr int kEnter = 13;

using DefaultHandlerTest = HandlerTest;

// The text a screen shows in rows top..bottom, columns left..right.
std::vector<std::string> Region(const std::vector<std::string>& screen, int top, int left,
                                int bottom, int right) {
  // Both bounds are inclusive. Columns 19..59 give 41 characters, which is a box 39 wide plus its
  // two borders.
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) {
    rows.push_back(screen[static_cast<size_t>(row)].substr(static_cast<size_t>(left),
                                                           static_cast<size_t>(right - left + 1)));
  }
  return rows;
}

bool ShowsText(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& row : screen) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// A DBFNTX/1001 record for zo.dbf whose description is the general code's text; the general code,
// OS code and flags are the parameters.
Error Record(uint16_t genCode, uint16_t osCode, unsigned flags) {
  Error error = newError();
  error.SubSystem = "DBFNTX";
  error.GenCode = genCode;
  error.SubCode = 1001;
  error.Description = std::string(GeneralCodeText(genCode));
  error.FileName = "zo.dbf";
  error.OsCode = osCode;
  error.setFlags(flags);
  return error;
}

// A zero divisor gets 0 even when only substitution is flagged, and code 40 is quiet whatever its
// OS code. Each case must draw nothing, write no log and leave no quit request.
TEST_F(DefaultHandlerTest, AnswersSomeErrorsQuietly) {
  struct Case {
    const char* what;
    Error record;
    Value answer;
    bool networkError;
  } cases[] = {
      {"zero divisor", Record(5, 0, kCanSubstitute), Value::Integer(0), false},
      {"held by another process", Record(21, 32, kCanRetry | kCanDefault), Value::Logical(false),
       true},
      {"append lock failed", Record(40, 0, kCanDefault), Value::Logical(false), true},
      {"append lock failed with a code", Record(40, 33, kCanDefault), Value::Logical(false), true},
  };
  for (const Case& c : cases) {
    // Clears NETERR before each case, so a true result can only come from this case.
    SetNetworkError(false);
    const std::optional<Value> answer = ops::DEFERROR(c.record);
    ASSERT_TRUE(answer.has_value()) << c.what;
    EXPECT_EQ(answer->kind, c.answer.kind) << c.what;
    EXPECT_EQ(answer->integer, c.answer.integer) << c.what;
    EXPECT_EQ(answer->logical, c.answer.logical) << c.what;
    EXPECT_EQ(NetworkError(), c.networkError) << c.what;
    EXPECT_TRUE(terminal_.runs().empty()) << c.what << ": nothing is drawn";
    EXPECT_TRUE(screensAtKeys().empty()) << c.what;
    EXPECT_FALSE(logExists()) << c.what;
    EXPECT_FALSE(TheRunState().quitRequested()) << c.what;
    EXPECT_EQ(TheRunState().exitCode(), 0) << c.what;
  }
}

// The quiet conditions apply only on their terms; otherwise the user is asked.
TEST_F(DefaultHandlerTest, SimilarErrorsOffTheirTermsAreShown) {
  // OS code 2 is not a sharing violation, and a record without kCanDefault is never quiet. 'd'
  // picks Default (false) and 'r' picks Retry (true).
  struct Case {
    const char* what;
    Error record;
    char key;
    bool retry;
  } cases[] = {
      {"open error of a missing file", Record(21, 2, kCanRetry | kCanDefault), 'd', false},
      {"held, but default not allowed", Record(21, 32, kCanRetry), 'r', true},
      {"append lock failed, default not allowed", Record(40, 0, kCanRetry), 'r', true},
  };
  for (const Case& c : cases) {
    const size_t before = screensAtKeys().size();
    terminal_.typeKey(c.key);
    const std::optional<Value> answer = ops::DEFERROR(c.record);
    ASSERT_TRUE(answer && answer->isLogical()) << c.what;
    EXPECT_EQ(answer->logical, c.retry) << c.what;
    // Exactly one screen shows that the alert read a single key.
    ASSERT_EQ(screensAtKeys().size(), before + 1) << c.what;
    EXPECT_TRUE(ShowsText(screensAtKeys().back(), ops::ERRORMESSAGE(c.record))) << c.what;
    EXPECT_FALSE(NetworkError()) << c.what;
  }
}

TEST_F(DefaultHandlerTest, MissingTableBoxAndDefault) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  ProcFrame open("DBUSEAREA");
  const std::string below = terminal_.rowText(12);
  terminal_.typeKey('d');
  const std::optional<Value> answer = ops::DEFERROR(MissingTableRecord());

  ASSERT_TRUE(answer && answer->isLogical());
  EXPECT_FALSE(answer->logical);
  ASSERT_EQ(screensAtKeys().size(), 1u);
  const std::string side(39, '\xC4');
  // "(DOS Error 2)" is 13 characters centred between 13 spaces on each side, which fills the inner
  // width of 39. The suffix stands on a line of its own because of the ';' in the box text.
  const std::vector<std::string> box = {
      "\xDA" + side + "\xBF",
      "\xB3 Error DBFNTX/1001  Open error: zo.dbf \xB3",
      "\xB3" + std::string(13, ' ') + "(DOS Error 2)" + std::string(13, ' ') + "\xB3",
      "\xB3" + std::string(39, ' ') + "\xB3",
      "\xB3       Quit    Retry    Default        \xB3",
      "\xC0" + side + "\xD9",
  };
  EXPECT_EQ(Region(screensAtKeys()[0], 9, 19, 14, 59), box);
  // Row 12 lies under the box and is unchanged after the choice, so the box is removed once it is
  // answered.
  EXPECT_EQ(terminal_.rowText(12), below);
  EXPECT_FALSE(TheRunState().quitRequested());
  EXPECT_EQ(TheRunState().exitCode(), 0);
  EXPECT_FALSE(logExists());
}

TEST_F(DefaultHandlerTest, EscShowsTheBoxAgain) {
  terminal_.typeKey(kEsc);
  terminal_.typeKey(kEsc);
  terminal_.typeKey('r');
  const std::optional<Value> answer = ops::DEFERROR(Record(21, 2, kCanRetry | kCanDefault));
  ASSERT_TRUE(answer && answer->isLogical());
  EXPECT_TRUE(answer->logical);
  // Each Esc shows the box again: three keys, three screens, each with the same message.
  ASSERT_EQ(screensAtKeys().size(), 3u);
  for (const auto& screen : screensAtKeys()) {
    EXPECT_TRUE(ShowsText(screen, "Error DBFNTX/1001  Open error: zo.dbf"));
  }
  EXPECT_FALSE(TheRunState().quitRequested());
}

TEST_F(DefaultHandlerTest, OffersOnlyWhatTheRecordAllows) {
  struct Case {
    const char* what;
    unsigned flags;
    bool retryShown;
    bool defaultShown;
    // Ignored letters are still read, so each key adds one screen (checked below).
    std::string keys;  // letters of options not offered do nothing
    bool quits;
    bool retry;
  } cases[] = {
      {"neither", 0, false, false, "rd\r", true, false},
      {"retry only", kCanRetry, true, false, "dr", false, true},
      {"default only", kCanDefault, false, true, "rd", false, false},
      {"substitute adds nothing", kCanSubstitute | kCanDefault, false, true, "d", false, false},
  };
  // The run state is reset per case because the "neither" case requests a quit.
  for (const Case& c : cases) {
    TheRunState().reset();
    const size_t before = screensAtKeys().size();
    terminal_.typeKeys(c.keys);
    const std::optional<Value> answer = ops::DEFERROR(Record(21, 2, c.flags));
    ASSERT_GT(screensAtKeys().size(), before) << c.what;
    const std::vector<std::string>& screen = screensAtKeys()[before];
    // Quit is always offered; kCanSubstitute adds no option of its own.
    EXPECT_TRUE(ShowsText(screen, " Quit ")) << c.what;
    EXPECT_EQ(ShowsText(screen, " Retry "), c.retryShown) << c.what;
    EXPECT_EQ(ShowsText(screen, " Default "), c.defaultShown) << c.what;
    EXPECT_EQ(screensAtKeys().size(), before + c.keys.size()) << c.what;
    EXPECT_EQ(TheRunState().quitRequested(), c.quits) << c.what;
    ASSERT_TRUE(answer && answer->isLogical()) << c.what;
    if (!c.quits) {
      EXPECT_EQ(answer->logical, c.retry) << c.what;
    }
  }
}

// What the console shows after Quit: each QOUT starts a new line and writes
// over what was there, so dots drawn beforehand (above the rows the box
// covers) show where writing ended.
class QuitOutputTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    // Dots fill rows 4-8, and the prompt sits on row 3 with the cursor after it. The first QOUT
    // therefore moves to row 4, and each row still dotted past its text was written over only up
    // to there.
    for (int row = 4; row < 9; ++row) ops::DISPOUTAT(row, 0, Value::Text(std::string(80, '.')));
    terminal_.paint(3, 0, "$ veskaro");
    ops::SETPOS(3, 9);
  }

  static std::string dotted(const std::string& text) {
    // Pads a line to 80 columns with dots, which is where a QOUT stopped writing.
    return text + std::string(80 - text.size(), '.');
  }
};

TEST_F(QuitOutputTest, QuitPrintsTheMessageAndTheChainThenLogs) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  ProcFrame open("DBUSEAREA");
  terminal_.typeKey('q');
  const std::optional<Value> answer = ops::DEFERROR(MissingTableRecord());

  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(TheRunState().quitRequested());
  EXPECT_EQ(TheRunState().exitCode(), 1);
  // On the console the OS suffix follows the message after a space, not on its own line as in the
  // box. The final SayLine leaves an empty row 8, where the cursor ends at column 0.
  const std::vector<std::string> expected = {
      "$ veskaro" + std::string(71, ' '),
      dotted("Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)"),
      dotted(""),
      dotted("Error at ...: DBUSEAREA(0) in Module: "),
      dotted("Called from : MAIN(12) in Module: VESKARO"),
      dotted(""),
  };
  for (int row = 3; row < 9; ++row) {
    EXPECT_EQ(terminal_.rowText(row), expected[static_cast<size_t>(row - 3)]) << "row " << row;
  }
  EXPECT_EQ(ops::ROW(), 8);
  EXPECT_EQ(ops::COL(), 0);

  // The log's copy of the screen shows the printed lines and no box.
  const std::string log = logText();
  std::string printed;
  // The log's screen copy frames each row in '|' and ends it with CRLF; the absence of the box
  // corner '\xDA' shows the box was gone before the copy.
  for (size_t row = 1; row < expected.size(); ++row) printed += "|" + expected[row] + "|\r\n";
  EXPECT_NE(log.find(printed), std::string::npos);
  EXPECT_EQ(log.find('\xDA'), std::string::npos);
  EXPECT_NE(log.find("DBUSEAREA             :       0 in Module: \r\n"
                     "MAIN                  :      12 in Module: VESKARO\r\n"),
            std::string::npos);
}

// Only MAIN is on the stack, so PROCNAME(1) is empty and no "Called from" line follows. Row 7 is
// the blank line before the quit.
TEST_F(QuitOutputTest, ErrorInAStatementOfMainHasNoCalledFromLine) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(15);
  Error error = newError();
  error.SubSystem = "BASE";
  error.SubCode = 1003;
  error.Description = "Variable does not exist";
  error.Operation = "AUTO";
  error.setFlags(kCanRetry);
  // The record allows only Retry, so Enter on the highlighted Quit ends the run, as the exit code
  // of 1 shows.
  terminal_.typeKey(kEnter);
  ops::DEFERROR(error);

  EXPECT_EQ(terminal_.rowText(4), dotted("Error BASE/1003  Variable does not exist: AUTO"));
  EXPECT_EQ(terminal_.rowText(6), dotted("Error at ...: MAIN(15) in Module: VESKARO"));
  EXPECT_EQ(terminal_.rowText(7), dotted(""));
  EXPECT_EQ(TheRunState().exitCode(), 1);
  EXPECT_NE(logText().find("MAIN                  :      15 in Module: VESKARO\r\n\r\n\r\n"),
            std::string::npos);
}

TEST_F(QuitOutputTest, ArgumentsEndTheMessageInTheBoxAndOnTheConsole) {
  Error error = Record(1, 0, 0);
  error.SubSystem = "BASE";
  error.FileName.clear();
  error.Operation = "SET";
  error.Args = std::vector<Value>{Value::Text("zo"), Value::Integer(5)};
  terminal_.typeKey('q');
  ops::DEFERROR(error);

  const std::string message =
      "Error BASE/1001  Argument error: SET Arguments: ( [ 1] = Type: C Val: zo [ 2] = Type: N "
      "Val:          5)";
  ASSERT_EQ(screensAtKeys().size(), 1u);
  EXPECT_TRUE(ShowsText(screensAtKeys()[0], "Error BASE/1001  Argument error: SET Arguments: ("));
  EXPECT_TRUE(ShowsText(screensAtKeys()[0], "[ 2] = Type: N Val:          5)"));
  // The message is longer than 80 columns, so it wraps: row 4 holds the first 80 characters and
  // row 5 the rest.
  EXPECT_EQ(terminal_.rowText(4) + terminal_.rowText(5).substr(0, message.size() - 80), message);
}

TEST_F(QuitOutputTest, UnwritableLogChangesNothingElse) {
  dir_.writeFile("error.log", "the last report");
  FaultFileSystem faults(platform::Files());
  platform::ScopedFileSystem scoped(faults);
  // Every open from the first one on fails with access denied, so the log cannot be written at
  // all.
  faults.failCall({FileOp::Open}, 1, win32::kAccessDenied,
                  FaultFileSystem::Persistence::FromThenOn);
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  ProcFrame open("DBUSEAREA");
  terminal_.typeKey('q');
  ops::DEFERROR(MissingTableRecord());

  // The old log keeps its text, while the console output, the exit code and the quit request are
  // the same as with a writable log.
  EXPECT_EQ(dir_.readFile("error.log"), "the last report");
  EXPECT_EQ(terminal_.rowText(4), dotted("Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)"));
  EXPECT_EQ(TheRunState().exitCode(), 1);
  EXPECT_TRUE(TheRunState().quitRequested());
}

class NoTerminalHandlerTest : public HandlerTest {
 protected:
  // A terminal of 0 by 0 makes MAXCOL() zero, so DEFERROR takes the path without a choice.
  NoTerminalHandlerTest() : HandlerTest(0, 0) {}
};

// Without columns for a box there is no choice: the error is shown once and
// the process ends.
TEST_F(NoTerminalHandlerTest, EndsTheProcessAndLogsWithoutAScreen) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  ProcFrame open("DBUSEAREA");
  const std::optional<Value> answer = ops::DEFERROR(MissingTableRecord());
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(TheRunState().quitRequested());
  EXPECT_EQ(TheRunState().exitCode(), 1);
  const std::vector<std::string> lines = CrLfLines(logText());
  ASSERT_GE(lines.size(), 2u);
  // With no screen, the log's screen section is this one line followed by an empty line.
  EXPECT_EQ(lines[lines.size() - 2], " Video Screen Dump not available");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(DefaultHandlerTest, ErrorSysInstallsTheHandlerForEveryLaunch) {
  ops::ERRORSYS();
  // ERRORBLOCK() without an argument returns the current handler, which must be set after
  // ERRORSYS.
  ASSERT_TRUE(static_cast<bool>(ops::ERRORBLOCK()));
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(13);

  // Goes through the real raise path, and the zero-divisor rule turns the result into the number
  // 0.
  const Value zero = raiseBaseErrorSubst(5, 1340, std::nullopt, "/", {});
  EXPECT_TRUE(zero.isNumber());
  EXPECT_EQ(zero.asInteger(), 0);

  {
    ProcFrame goTop("DBGOTOP");
    terminal_.typeKey('d');
    // 'd' comes back from the raise as ErrorAction::Default.
    EXPECT_EQ(raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), ErrorAction::Default);
    EXPECT_TRUE(
        ShowsText(screensAtKeys().back(), "Error DBCMD/2001  Workarea not in use: DBGOTOP"));
    terminal_.typeKey('q');
    // After Quit the launch does not return the handler's false but throws QuitUnwind.
    EXPECT_THROW(static_cast<void>(raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP")), QuitUnwind);
  }
  EXPECT_EQ(TheRunState().exitCode(), 1);
  EXPECT_NE(logText().find("DBGOTOP               :       0 in Module: \r\n"
                           "MAIN                  :      13 in Module: VESKARO\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vk
