/*
 * Checks that each BASE, DBCMD and TERM raise function fills an Error record, passes it to the
 * installed ScriptedHandler and returns that handler's answer. In the table test, every raise runs
 * inside a ProcFrame named SET. The handler quits there, so each raise is expected to leave by
 * QuitUnwind, and the quit state is cleared before the next case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/error_test_support.h"
#include "error/launch.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

using RaiseTest = ErrorStateTest;

// The fields each case sets, in the order the table's aggregate initializers list them;
// ExpectRecord checks the record's other fields against fixed values.
struct Expected {
  std::string subSystem;
  uint16_t genCode, subCode;
  std::string description, operation;
  uint16_t osCode;
  bool canRetry, canDefault, canSubstitute;
};

// Severity 2, Tries 0 and ProcLine 0 are expected of every family. ProcName SET comes from the
// ProcFrame the table test opens, not from the Operation passed, which the BASE subst case leaves
// empty.
void ExpectRecord(const Error& error, const Expected& e) {
  EXPECT_EQ(error.SubSystem, e.subSystem);
  EXPECT_EQ(error.GenCode, e.genCode);
  EXPECT_EQ(error.SubCode, e.subCode);
  EXPECT_EQ(error.Description, e.description);
  EXPECT_EQ(error.Operation, e.operation);
  EXPECT_EQ(error.OsCode, e.osCode);
  EXPECT_EQ(error.CanRetry, e.canRetry);
  EXPECT_EQ(error.CanDefault, e.canDefault);
  EXPECT_EQ(error.CanSubstitute, e.canSubstitute);
  EXPECT_EQ(error.Severity, 2);
  EXPECT_EQ(error.Tries, 0);
  EXPECT_EQ(error.ProcName, "SET");
  EXPECT_EQ(error.ProcLine, 0);
}

TEST_F(RaiseTest, EachFamilyFillsItsRecord) {
  // Where the description is nullopt, the record gets a text chosen by gen code, such as Argument
  // error for BASE 1 or Data type error for DBCMD 33. A nullopt operation gives an empty one.
  // DBCMD 35 allows a default, while DBCMD 33 allows nothing.
  const struct {
    const char* name;
    std::function<void()> raise;
    Expected expected;
    // True where the record should carry Args. Only BASE raises set them, even the subst case
    // given an empty list; DBCMD and TERM raises leave Args unset.
    bool hasArgs;
  } cases[] = {
      {"BASE",
       [] { (void)raiseBaseError(1, 2020, std::nullopt, "SET", {Value::Integer(105)}); },
       {"BASE", 1, 2020, "Argument error", "SET", 0, false, false, false},
       true},
      {"BASE ext",
       [] { (void)raiseBaseErrorExt(20, 2013, "Create error", "SET", 5, 5, {Value::Text("a")}); },
       {"BASE", 20, 2013, "Create error", "SET", 5, true, true, false},
       true},
      {"BASE subst",
       [] { (void)raiseBaseErrorSubst(1, 1099, std::nullopt, std::nullopt, {}); },
       {"BASE", 1, 1099, "Argument error", "", 0, false, false, true},
       true},
      {"DBCMD 35",
       [] { (void)raiseDbcmdError(35, 2001, std::nullopt, "DBGOTOP"); },
       {"DBCMD", 35, 2001, "Workarea not in use", "DBGOTOP", 0, false, true, false},
       false},
      {"DBCMD other",
       [] { (void)raiseDbcmdError(33, 1066, std::nullopt, std::nullopt); },
       {"DBCMD", 33, 1066, "Data type error", "", 0, false, false, false},
       false},
      {"DBCMD ext",
       [] { (void)raiseDbcmdErrorExt(15, 1002, "no ZO", "DBSKIP", kCanRetry); },
       {"DBCMD", 15, 1002, "no ZO", "DBSKIP", 0, true, false, false},
       false},
      {"TERM",
       [] { (void)raiseTermError(24, 2800, std::nullopt, "QOUT", 6, kCanRetry); },
       {"TERM", 24, 2800, "Write error", "QOUT", 6, true, false, false},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcFrame set("SET");
    // The handler quits instead of answering, so each record is checked however its Can flags are
    // set.
    ScriptedHandler handler({HandlerAnswer::Run([](const Error&) {
      ops::QUIT_();  // leave without an answer the record must allow
      return std::optional<Value>();
    })});
    EXPECT_THROW(c.raise(), QuitUnwind);
    // Resets the quit the handler left, so the next case and the next test start without it.
    TheRunState().clearQuit();
    ASSERT_EQ(handler.seen().size(), 1u);
    ExpectRecord(handler.seen()[0], c.expected);
    EXPECT_EQ(handler.seen()[0].Args.has_value(), c.hasArgs);
  }
}

TEST_F(RaiseTest, RaisesReturnTheHandlersAnswer) {
  // Answers are used in order, one per raise: Default, then Retry, then a substitute whose integer
  // the Subst raise returns.
  ScriptedHandler handler({HandlerAnswer::Default(), HandlerAnswer::Retry(),
                           HandlerAnswer::Substitute(Value::Integer(7))});
  EXPECT_EQ(raiseDbcmdError(35, 2001, std::nullopt, "DBSKIP"), ErrorAction::Default);
  EXPECT_EQ(raiseTermError(24, 2800, std::nullopt, std::nullopt, 0, kCanRetry), ErrorAction::Retry);
  EXPECT_EQ(raiseBaseErrorSubst(1, 1099, std::nullopt, std::nullopt, {}).integer, 7);
  EXPECT_EQ(handler.remaining(), 0u);
}

// The argument list a BASE raise records, for the given subcode and values.
std::vector<Value> RecordedArgs(uint16_t subCode, std::vector<Value> args) {
  ScriptedHandler handler({HandlerAnswer::Default()});
  (void)raiseBaseErrorExt(14, subCode, std::nullopt, "X", 0, kCanDefault, std::move(args));
  return handler.seen().at(0).Args.value();
}

TEST_F(RaiseTest, ASingleListArgumentPassesThroughOnlyForUnknownNames) {
  const Value list = Value::Array({Value::Text("zo"), Value::Integer(5)});
  // For these subcodes, a lone array argument is recorded as its elements, so [zo, 5] becomes two
  // Args.
  for (uint16_t subCode : {uint16_t{1001}, uint16_t{1004}, uint16_t{1005}}) {
    SCOPED_TRACE(subCode);
    std::vector<Value> args = RecordedArgs(subCode, {list});
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].text, "zo");
    EXPECT_EQ(args[1].integer, 5);
  }
  // Any other subcode, or more than one argument, makes a new list.
  std::vector<Value> other = RecordedArgs(1003, {list});
  ASSERT_EQ(other.size(), 1u);
  EXPECT_TRUE(other[0].isArray());
  // Two arguments are kept as given even for 1001: the array stays one element beside the nil.
  std::vector<Value> two = RecordedArgs(1001, {list, Value()});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].isArray());
  EXPECT_TRUE(two[1].isNil());
  // No arguments give an empty list, not a missing one.
  EXPECT_TRUE(RecordedArgs(1001, {}).empty());
}

}  // namespace
}  // namespace vk
