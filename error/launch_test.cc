/*
 * Tests how error records are built and launched. They check that a record takes its position from
 * the innermost procedure level and that makeRuntimeError fills what the caller leaves out. They
 * cover how a handler's answer turns into Retry, Default or a substituted value, and which
 * answers, missing handlers or nesting depths end the process. A ScriptedHandler gives its listed
 * answers in turn, so each test scripts the handler's replies and then checks LaunchDepth, Tries
 * and the records the handler saw.
 */
#include "error/launch.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/error_test_support.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

using ::testing::ExitedWithCode;
using LaunchTest = ErrorStateTest;
using LaunchDeathTest = ErrorStateTest;

TEST_F(LaunchTest, NewErrorTakesTheInnermostProcedureLevel) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(15);
  Error inStatement = newError();
  EXPECT_EQ(inStatement.ProcName, "MAIN");
  EXPECT_EQ(inStatement.ProcLine, 15);
  EXPECT_EQ(inStatement.ModuleName, "VESKARO");

  ProcFrame operation("DBUSEAREA");
  Error inOperation = newError();
  EXPECT_EQ(inOperation.ProcName, "DBUSEAREA");
  EXPECT_EQ(inOperation.ProcLine, 0);
  EXPECT_EQ(inOperation.ModuleName, "");
  EXPECT_TRUE(inOperation.SubSystem.empty());
  EXPECT_EQ(inOperation.Severity, 2);
  EXPECT_FALSE(inOperation.Args.has_value());
}

TEST_F(LaunchTest, MakeRuntimeErrorFillsTheGapsWithDefaults) {
  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(12);
  // 70000 & 0xFFFF is 4464, which fits the 16-bit OS code. Flag word 5 gives retry and default;
  // the second record's word 2 gives substitution only.
  Error given = makeRuntimeError(2, "DBCMD", 35, 2001, "own text", "DBGOTOP", 70000 & 0xFFFF, 5);
  EXPECT_EQ(given.SubSystem, "DBCMD");
  EXPECT_EQ(given.Description, "own text");
  EXPECT_EQ(given.Operation, "DBGOTOP");
  EXPECT_EQ(given.OsCode, 70000 & 0xFFFF);
  EXPECT_TRUE(given.CanRetry);
  EXPECT_TRUE(given.CanDefault);
  EXPECT_FALSE(given.CanSubstitute);
  EXPECT_EQ(given.ProcName, "MAIN");
  EXPECT_EQ(given.ProcLine, 12);
  EXPECT_EQ(given.ModuleName, "VESKARO");

  // A missing subsystem becomes "BASE", a missing description becomes GeneralCodeText(21), "Open
  // error", and a missing operation becomes empty.
  Error absent = makeRuntimeError(1, std::nullopt, 21, 1001, std::nullopt, std::nullopt, 0, 2);
  EXPECT_EQ(absent.Severity, 1);
  EXPECT_EQ(absent.SubSystem, "BASE");
  EXPECT_EQ(absent.Description, "Open error");
  EXPECT_EQ(absent.Operation, "");
  EXPECT_TRUE(absent.CanSubstitute);
  EXPECT_FALSE(absent.CanRetry || absent.CanDefault);
}

// Codes without a general text, such as 9, 51 and 9001, leave the description empty.
TEST_F(LaunchTest, DescriptionDefaultsToTheGeneralCodeText) {
  const struct {
    uint16_t genCode;
    const char* text;
  } cases[] = {{0, "Unknown error"},
               {9, ""},
               {21, "Open error"},
               {35, "Workarea not in use"},
               {41, "Lock Failure"},
               {46, "array access"},
               {50, "conditional"},
               {51, ""},
               {9001, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.genCode);
    EXPECT_EQ(
        makeRuntimeError(2, "BASE", c.genCode, 0, std::nullopt, std::nullopt, 0, 0).Description,
        c.text);
  }
}

// A raise site that allows retry builds its record once and raises it again
// after every failed repetition.
TEST_F(LaunchTest, TriesCountsRetriesAcrossRepeatedLaunchesOfOneRecord) {
  // Each Retry raises Tries only after the handler has returned. The handler therefore sees Tries
  // 0, 1, 2 and 3, and the loop counts three retries before Default ends it.
  ScriptedHandler handler({HandlerAnswer::Retry(), HandlerAnswer::Retry(), HandlerAnswer::Retry(),
                           HandlerAnswer::Default()});
  Error error = makeRuntimeError(2, "DBFNTX", 21, 1001, std::nullopt, std::nullopt, 2,
                                 kCanRetry | kCanDefault);
  int attempts = 0;
  while (launchError(error) == ErrorAction::Retry) ++attempts;
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(error.Tries, 3);
  ASSERT_EQ(handler.seen().size(), 4u);
  for (size_t i = 0; i < handler.seen().size(); ++i) EXPECT_EQ(handler.seen()[i].Tries, i);
  EXPECT_EQ(LaunchDepth(), 0);
}

// The second answer, Default, arrives as logical false, and launchErrorSubst hands it back
// unchanged. Tries stays 0 because only launchError counts retries.
TEST_F(LaunchTest, SubstitutionReturnsTheHandlersValueWhateverItsType) {
  ScriptedHandler handler(
      {HandlerAnswer::Substitute(Value::Text("instead")), HandlerAnswer::Default()});
  Error error = makeRuntimeError(2, "BASE", 1, 1099, std::nullopt, std::nullopt, 0, kCanSubstitute);
  Value first = launchErrorSubst(error);
  EXPECT_TRUE(first.isText());
  EXPECT_EQ(first.text, "instead");
  Value second = launchErrorSubst(error);
  EXPECT_TRUE(second.isLogical());
  EXPECT_FALSE(second.logical);
  EXPECT_EQ(error.Tries, 0);
}

// The slot starts empty. Installing "first" returns that empty handler, and clearing the slot
// returns "first".
TEST_F(LaunchTest, ErrorblockReturnsThePreviousHandler) {
  EXPECT_FALSE(ops::ERRORBLOCK());
  ErrorHandler first = [](const Error&) { return std::optional<Value>(Value::Text("first")); };
  EXPECT_FALSE(ops::ERRORBLOCK(first));
  ErrorHandler previous = ops::ERRORBLOCK(ErrorHandler());
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous(Error{})->text, "first");
  EXPECT_FALSE(ops::ERRORBLOCK());
}

// The depth guard has already unwound when QuitUnwind is thrown, so the depth is back at 0. No
// retry was counted because no answer was looked at.
TEST_F(LaunchTest, QuitUnwindsWithTheDepthRestoredAndNoAnswerSeen) {
  ScriptedHandler handler({HandlerAnswer::Quit()});
  Error error = makeRuntimeError(2, "DBFNTX", 21, 1001, std::nullopt, std::nullopt, 2,
                                 kCanRetry | kCanDefault);
  EXPECT_THROW((void)launchError(error), QuitUnwind);
  EXPECT_EQ(LaunchDepth(), 0);
  EXPECT_TRUE(TheRunState().quitRequested());
  EXPECT_EQ(error.Tries, 0);
}

// A quit requested by a handler two levels deep passes through the outer
// handler and its launch, each giving back its level of depth.
TEST_F(LaunchTest, QuitFromANestedHandlerRestoresEveryLevel) {
  std::vector<int> depthsSeen;
  bool outerContinued = false;
  // The outer handler raises again at depth 1, and the inner one quits at depth 2. QuitUnwind then
  // leaves the inner launch and the outer handler, so the outer handler never reaches its own
  // answer.
  ScriptedHandler handler({HandlerAnswer::Run([&](const Error&) {
                             depthsSeen.push_back(LaunchDepth());
                             (void)raiseDbcmdError(35, 2001, std::nullopt, "DBSKIP");
                             outerContinued = true;
                             return std::optional<Value>(Value::Logical(false));
                           }),
                           HandlerAnswer::Run([&](const Error& error) {
                             depthsSeen.push_back(LaunchDepth());
                             return HandlerAnswer::Quit()(error);
                           })});
  EXPECT_THROW((void)raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), QuitUnwind);
  EXPECT_EQ(depthsSeen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(outerContinued);
  EXPECT_EQ(LaunchDepth(), 0);
}

// A handler that raises again from inside itself, `levels` deep in all; the
// innermost answers default.
HandlerAnswer NestedRaises(int levels, std::vector<int>& depthsSeen) {
  // Each level raises again until LaunchDepth reaches `levels`. The innermost answers false, which
  // becomes Default because raiseDbcmdError allows default for code 35.
  return HandlerAnswer::Run([levels, &depthsSeen](const Error&) {
    depthsSeen.push_back(LaunchDepth());
    if (LaunchDepth() < levels) (void)raiseDbcmdError(35, 2001, std::nullopt, "DBSKIP");
    return std::optional<Value>(Value::Logical(false));
  });
}

// The depth is checked before it is raised: the eighth launch sees depth 7, which is below the
// default limit of 8, so its handler runs.
TEST_F(LaunchTest, TheEighthNestedHandlerStillRuns) {
  std::vector<int> depthsSeen;
  ScriptedHandler handler({}, NestedRaises(8, depthsSeen));
  EXPECT_EQ(raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), ErrorAction::Default);
  EXPECT_EQ(depthsSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(LaunchDepth(), 0);
}

// The ninth launch sees depth 8 and 8 >= 8, so 9003 ends the process before that handler is
// called.
TEST_F(LaunchDeathTest, TheNinthNestedLaunchIsFatalBeforeItsHandlerRuns) {
  std::vector<int> depthsSeen;
  ScriptedHandler handler({}, NestedRaises(9, depthsSeen));
  EXPECT_EXIT((void)raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), ExitedWithCode(1),
              ReportLinesAre(FatalReport(9003, "Too many recursive error handler calls")));
}

// With limit 3, three levels pass. With limit 2, the third launch sees depth 2 and is fatal.
TEST_F(LaunchDeathTest, TheNestingLimitIsReadAtEveryLaunch) {
  std::vector<int> depthsSeen;
  ScriptedHandler handler({}, NestedRaises(3, depthsSeen));
  TheSettings().ErrorNestingLimit = 3;
  EXPECT_EQ(raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), ErrorAction::Default);
  EXPECT_EQ(depthsSeen.size(), 3u);

  TheSettings().ErrorNestingLimit = 2;
  EXPECT_EXIT((void)raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), ExitedWithCode(1),
              ReportLinesAre(FatalReport(9003, "Too many recursive error handler calls")));

  // 0 stands for the default of 8.
  TheSettings().ErrorNestingLimit = 0;
  depthsSeen.clear();
  ScriptedHandler eightDeep({}, NestedRaises(8, depthsSeen));
  EXPECT_EQ(raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"), ErrorAction::Default);
  EXPECT_EQ(depthsSeen.size(), 8u);
}

// No ERRORBLOCK is installed, so the first check in the launch ends the process with 9002.
TEST_F(LaunchDeathTest, NoHandlerIsFatal) {
  Error error = makeRuntimeError(2, "BASE", 1, 1001, std::nullopt, std::nullopt, 0, kCanDefault);
  EXPECT_EXIT((void)launchError(error), ExitedWithCode(1),
              ReportLinesAre(FatalReport(9002, "No ERRORBLOCK() for error")));
}

// Answers the record does not allow, and no answer at all, are a recovery
// failure; the raise site never learns of them.
TEST_F(LaunchDeathTest, AnAnswerTheRecordDoesNotAllowIsFatal) {
  // Each case fails one check in launchError or launchErrorSubst. An answer that is not logical,
  // or any answer to a substituting record launched through launchError, is 9001. So are retry
  // without CanRetry, default without CanDefault, std::nullopt, and substitution without
  // CanSubstitute.
  const struct {
    const char* name;
    unsigned flags;
    HandlerAnswer answer;
    bool substituting;  // launched through launchErrorSubst
  } cases[] = {
      {"retry without CanRetry", kCanDefault, HandlerAnswer::Retry(), false},
      {"default without CanDefault", kCanRetry, HandlerAnswer::Default(), false},
      {"neither allowed", 0, HandlerAnswer::Forbidden(), false},
      {"no logical", kCanRetry | kCanDefault, HandlerAnswer::Substitute(Value::Integer(1)), false},
      {"logical for a substituting record", kCanSubstitute | kCanRetry, HandlerAnswer::Retry(),
       false},
      {"no answer", kCanRetry | kCanDefault, HandlerAnswer::None(), false},
      {"no answer to a substitution", kCanSubstitute, HandlerAnswer::None(), true},
      {"substitution the record does not allow", kCanDefault,
       HandlerAnswer::Substitute(Value::Text("x")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHandler handler({c.answer});
    Error error = makeRuntimeError(2, "BASE", 1, 1001, std::nullopt, std::nullopt, 0, c.flags);
    auto launch = [&] {
      if (c.substituting) {
        (void)launchErrorSubst(error);
      } else {
        (void)launchError(error);
      }
    };
    // A fresh handler and record are made in each pass, so every case starts with its own single
    // answer.
    EXPECT_EXIT(launch(), ExitedWithCode(1), ReportLinesAre(FatalReport(9001, "Error recovery failure")));
  }
}

}  // namespace
}  // namespace vk
