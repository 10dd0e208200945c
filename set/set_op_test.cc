/*
 * Tests SET through its public overloads, using the defaults that ResetProcessState leaves. Plain
 * queries return each setting's value in its kind and change nothing. Numbers that are no settings
 * give NIL. A change converts and stores the new value and returns the old one. A refused value
 * raises exactly one argument error. The derived state (century flag, search list, console hooks
 * and log append flag) follows each change. The fixture resets state before and after every test,
 * and tests that expect no error install a ScriptedHandler with an empty script.
 */
#include "set/set_op.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "error/proc_chain.h"
#include "settings/settings.h"
#include "testing/process_state.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

// A Value written out with its kind, so that cases compare kinds as well.
std::string Show(const Value& v) {
  // Each kind gets its own prefix so that, for example, N:2 and F:2.000000 compare unequal;
  // std::to_string prints a floating value with six decimals.
  switch (v.kind) {
    case ValueKind::Nil:
      return "NIL";
    case ValueKind::Text:
      return "C:" + v.text;
    case ValueKind::Integer:
      return "N:" + std::to_string(v.integer);
    case ValueKind::Floating:
      return "F:" + std::to_string(v.floating);
    case ValueKind::Date:
      return "D:" + std::to_string(v.date);
    case ValueKind::Logical:
      return v.logical ? "L:T" : "L:F";
    // Items are shown recursively, each followed by ';', so setting 119's name and flag pair reads
    // {C:error.log;L:F;}.
    case ValueKind::Array: {
      std::string s = "{";
      for (const Value& item : v.items) s += Show(item) + ";";
      return s + "}";
    }
  }
  // Reached only for a kind not listed in the switch, so the function returns on every path.
  return "?";
}

// Short constructors keep the case tables on one line each.
Value N(int64_t n) { return Value::Integer(n); }
Value C(std::string s) { return Value::Text(std::move(s)); }
Value L(bool b) { return Value::Logical(b); }

class SetOpTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }

  // Runs at both ends so that changed settings, and console hooks that capture a test's locals by
  // reference, cannot reach the next test.
  static void Clean() {
    ResetProcessState();
    ConsoleHooks() = ConsoleSettingHooks{};
  }
};

// Each number is queried twice to show that a query stores nothing. The final depth check shows
// that SET leaves no entry on Procs().
TEST_F(SetOpTest, QueryGivesTheValueInTheSettingsKindAndChangesNothing) {
  ScriptedHandler noErrorsExpected({});
  struct Case {
    int number;
    std::string shown;
  };
  const Case cases[] = {
      {1, "L:F"},    {3, "N:2"},       {4, "C:mm/dd/yy"},
      {5, "N:1900"}, {6, "C:"},        {8, "L:T"},
      {14, "N:50"},  {15, "C:"},       {16, "N:0"},
      {19, "C:"},    {20, "C:SCREEN"}, {21, "L:F"},
      {22, "C:"},    {24, "C:PRN"},    {30, "L:F"},
      {34, "C:::"},  {38, "L:T"},      {39, "N:128"},
      {42, "C:"},    {100, "C:EN"},    {103, "C:trace.log"},
      {104, "N:2"},  {105, "N:0"},     {106, "N:0"},
      {107, "C:\\"}, {108, "N:8"},     {109, "L:T"},
      {112, "L:F"},  {113, "N:1"},     {115, "C:"},
      {116, "L:T"},  {118, "C:\r\n"},  {119, "{C:error.log;L:F;}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ops::SET(N(c.number))), c.shown) << c.number;
    EXPECT_EQ(Show(ops::SET(N(c.number))), c.shown) << c.number << " queried again";
  }
  EXPECT_EQ(Procs().depth(), 0);
}

// The list covers gaps between settings, numbers below and above the range, a value wider than 32
// bits, a text spelling 105 and a fraction. None of these may select a setting.
TEST_F(SetOpTest, NumbersThatAreNoSettingsGiveNilAndChangeNothing) {
  ScriptedHandler noErrorsExpected({});
  const Value numbers[] = {N(0),
                           N(48),
                           N(60),
                           N(99),
                           N(120),
                           N(-105),
                           N(int64_t{1} << 33),
                           C("105"),
                           Value::Floating(0.5, 10, 1)};
  for (const Value& number : numbers) {
    EXPECT_TRUE(ops::SET(number, C("LOWER")).isNil()) << Show(number);
    // The extra argument is passed too, so that no append flag reaches any setting either.
    EXPECT_TRUE(ops::SET(number, Value::Nil(), L(true)).isNil()) << Show(number);
  }
  // FileNameCase still 0 shows that the "LOWER" passed above changed no keyword setting.
  EXPECT_EQ(TheSettings().FileNameCase, 0);
  EXPECT_EQ(TheSettings().others.size(), DefaultOtherSettings().size());
}

// previous is what the change returns; after is what a fresh query then gives.
TEST_F(SetOpTest, ChangeStoresTheConvertedValueAndReturnsThePreviousOne) {
  struct Case {
    const char* label;
    int number;
    Value value;
    std::string previous;
    std::string after;
  };
  const Value nil = Value::Nil();
  // A few cases worth noting. "O" and "OF" are shorter than the ON and OFF prefixes, so they leave
  // the logical unchanged. Key buffer 5 is raised to 16, 10000 is lowered to 4096, 0 is kept and
  // -3 gives 16. The two-argument form with NIL is a change, so setting 118 ends as NIL.
  const Case cases[] = {
      // logical
      {"ON", 112, C("ON"), "L:F", "L:T"},
      {"on", 112, C("on"), "L:F", "L:T"},
      {"single O", 112, C("O"), "L:F", "L:F"},
      {"number 1", 112, N(1), "L:F", "L:F"},
      {"OFF", 116, C("oFf"), "L:T", "L:F"},
      {"OF", 116, C("OF"), "L:T", "L:T"},
      {"NIL", 116, nil, "L:T", "L:T"},
      {"logical", 8, L(false), "L:T", "L:F"},
      {"kept in others", 38, C("OFF"), "L:T", "L:F"},
      // integer
      {"fraction truncated", 3, Value::Floating(2.9, 10, 1), "N:2", "N:2"},
      {"not negative takes 0", 3, N(0), "N:2", "N:0"},
      {"date gives its day", 5, Value::Date(2000), "N:1900", "N:2000"},
      {"one character", 25, C("A"), "N:0", "N:65"},
      {"longer text ignored", 25, C("AB"), "N:0", "N:0"},
      {"NIL ignored", 25, nil, "N:0", "N:0"},
      {"key buffer raised to 16", 14, N(5), "N:50", "N:16"},
      {"key buffer lowered to 4096", 14, N(10000), "N:50", "N:4096"},
      {"key buffer 0 stays", 14, N(0), "N:50", "N:0"},
      {"key buffer negative", 14, N(-3), "N:50", "N:16"},
      {"event mask takes any", 39, N(-5), "N:128", "N:-5"},
      {"nesting limit 0 is 8", 108, N(0), "N:8", "N:8"},
      {"nesting limit", 108, N(3), "N:8", "N:3"},
      {"nesting limit character", 108, C("\x02"), "N:8", "N:2"},
      {"integer kept in others", 40, N(7), "N:0", "N:7"},
      // keyword
      {"LOWER", 105, C("LOWER"), "N:0", "N:1"},
      {"lower", 105, C("lower"), "N:0", "N:1"},
      {"LoWeR", 106, C("LoWeR"), "N:0", "N:1"},
      {"upper", 106, C("upper"), "N:0", "N:2"},
      {"number stored as is", 105, N(5), "N:0", "N:5"},
      {"fraction truncated", 105, Value::Floating(2.7, 10, 1), "N:0", "N:2"},
      {"date", 106, Value::Date(3), "N:0", "N:3"},
      {"trace keyword", 104, C("current"), "N:2", "N:1"},
      {"detach keyword", 113, C("Inline"), "N:1", "N:0"},
      // text
      {"NIL clears the default directory", 7, nil, "C:", "C:"},
      {"default directory", 7, C("data"), "C:", "C:data"},
      {"NIL empties", 34, nil, "C:::", "C:"},
      {"number ignored", 34, N(1), "C:::", "C:::"},
      {"device ignores NIL", 20, nil, "C:SCREEN", "C:SCREEN"},
      {"text kept in others", 42, C("dbt"), "C:", "C:dbt"},
      {"absent text", 115, C("job"), "C:", "C:job"},
      // character
      {"separator", 107, C("/"), "C:\\", "C:/"},
      {"first character", 107, C("ab"), "C:\\", "C:a"},
      {"empty separator ignored", 107, C(""), "C:\\", "C:\\"},
      {"number separator ignored", 107, N(47), "C:\\", "C:\\"},
      // special
      {"language selected again", 100, C("en"), "C:EN", "C:EN"},
      {"unknown language ignored", 100, C("FR"), "C:EN", "C:EN"},
      {"any value", 118, Value::Date(5), "C:\r\n", "D:5"},
      {"NIL is a value", 118, nil, "C:\r\n", "NIL"},
      {"log name", 119, C("my.log"), "{C:error.log;L:F;}", "{C:my.log;L:F;}"},
      {"log name NIL ignored", 119, nil, "{C:error.log;L:F;}", "{C:error.log;L:F;}"},
  };
  for (const Case& c : cases) {
    // Restores the defaults so that every case starts from the previous value listed in its row.
    SetUp();
    ScriptedHandler noErrorsExpected({});
    EXPECT_EQ(Show(ops::SET(N(c.number), c.value)), c.previous) << c.label;
    EXPECT_EQ(Show(ops::SET(N(c.number))), c.after) << c.label;
  }
}

// Each refused value must produce one BASE 2020 record naming SET, with neither retry, default nor
// substitute allowed, and with the number and value exactly as passed. Negative numbers, partial
// keywords such as LOW, and NIL for keyword or nesting settings are all refused here.
TEST_F(SetOpTest, RefusedValueRaisesOneArgumentErrorAndKeepsTheSetting) {
  struct Case {
    const char* label;
    int number;
    Value value;
    std::string kept;
  };
  const Case cases[] = {
      {"LOW", 105, C("LOW"), "N:0"},
      {"one-character keyword", 105, C("L"), "N:0"},
      {"NIL keyword", 105, Value::Nil(), "N:0"},
      {"negative keyword", 106, N(-1), "N:0"},
      {"logical keyword", 106, L(true), "N:0"},
      {"unknown trace keyword", 104, C("SOME"), "N:2"},
      {"number for keyword only setting", 113, N(1), "N:1"},
      {"unknown keyword only", 113, C("LOWER"), "N:1"},
      {"negative decimals", 3, N(-1), "N:2"},
      {"negative epoch", 5, Value::Floating(-1.5, 10, 1), "N:1900"},
      {"negative share override", 47, N(-3), "N:0"},
      {"negative lock scheme", 110, N(-1), "N:0"},
      {"negative in others", 114, N(-1), "N:0"},
      {"NIL nesting limit", 108, Value::Nil(), "N:8"},
      {"text nesting limit", 108, C("xy"), "N:8"},
      {"negative nesting limit", 108, N(-1), "N:8"},
  };
  for (const Case& c : cases) {
    SetUp();
    {
      // The record allows no answer but the end of the process.
      ScriptedHandler handler({HandlerAnswer::Quit()});
      EXPECT_THROW(ops::SET(N(c.number), c.value), QuitUnwind) << c.label;
      ASSERT_EQ(handler.seen().size(), 1u) << c.label;
      const Error& e = handler.seen()[0];
      EXPECT_EQ(e.Severity, 2);
      EXPECT_EQ(e.SubSystem, "BASE");
      EXPECT_EQ(e.GenCode, 1);
      EXPECT_EQ(e.SubCode, 2020);
      EXPECT_EQ(e.Description, "Argument error");
      EXPECT_EQ(e.Operation, "SET");
      EXPECT_EQ(e.OsCode, 0);
      EXPECT_FALSE(e.CanRetry || e.CanDefault || e.CanSubstitute) << c.label;
      EXPECT_EQ(e.ProcName, "SET");
      EXPECT_EQ(e.ProcLine, 0);
      ASSERT_TRUE(e.Args.has_value());
      ASSERT_EQ(e.Args->size(), 2u);
      EXPECT_EQ(Show((*e.Args)[0]), Show(N(c.number))) << c.label;
      EXPECT_EQ(Show((*e.Args)[1]), Show(c.value)) << c.label;
    }
    // The unwind must leave the procedure chain empty.
    EXPECT_EQ(Procs().depth(), 0) << c.label;
    // The run state is reset so that the follow-up query runs as in a fresh process.
    TheRunState().reset();
    ScriptedHandler noErrorsExpected({});
    EXPECT_EQ(Show(ops::SET(N(c.number))), c.kept) << c.label;
  }
}

TEST_F(SetOpTest, DateFormatAndPathRebuildTheirDerivedState) {
  ScriptedHandler noErrorsExpected({});
  Settings& s = TheSettings();
  ops::SET(N(4), C("dd.mm.yyyy"));
  EXPECT_TRUE(s.century);
  // Only the first run of y letters counts, and here that run has 2 letters, so the later yyyy
  // does not give century.
  ops::SET(N(4), C("yy/mm/dd yyyy"));
  EXPECT_FALSE(s.century);
  ops::SET(N(4), C("YYYY-mm-dd"));
  // After NIL the flag is false, although the YYYY-mm-dd set just before has four Y letters.
  ops::SET(N(4), Value::Nil());
  EXPECT_FALSE(s.century);

  EXPECT_TRUE(s.searchList.empty());
  ops::SET(N(6), C("one;;two"));
  // The empty entry between the two semicolons is kept.
  EXPECT_EQ(s.searchList, (std::vector<std::string>{"one", "", "two"}));
  ops::SET(N(6), N(3));  // ignored: the list stays
  EXPECT_EQ(s.searchList.size(), 3u);
  ops::SET(N(6), Value::Nil());
  EXPECT_TRUE(s.searchList.empty());
}

// Setting 7 is cut to 65535 characters and the setting 119 name to 255.
TEST_F(SetOpTest, LongTextsAreCut) {
  ScriptedHandler noErrorsExpected({});
  ops::SET(N(7), C(std::string(70000, 'd')));
  EXPECT_EQ(TheSettings().Default.size(), 65535u);
  ops::SET(N(119), C(std::string(300, 'e')));
  EXPECT_EQ(TheSettings().ErrorLogFile.size(), 255u);
}

TEST_F(SetOpTest, ErrorLogFileTakesTheAppendFlagOnlyWithAName) {
  ScriptedHandler noErrorsExpected({});
  Settings& s = TheSettings();
  // A number is no name, so the change is ignored and the append flag is not applied either.
  ops::SET(N(119), N(1), L(true));
  EXPECT_FALSE(s.ErrorLogAppend);
  // "yes" is a text, not a logical, so the flag stays false even though the name changes.
  ops::SET(N(119), C("run.log"), C("yes"));
  EXPECT_FALSE(s.ErrorLogAppend);
  EXPECT_EQ(Show(ops::SET(N(119), C("x.log"), L(true))), "{C:run.log;L:F;}");
  EXPECT_TRUE(s.ErrorLogAppend);
  EXPECT_EQ(s.ErrorLogFile, "x.log");
  ops::SET(N(119), C("y.log"));  // no flag: the flag stays
  EXPECT_TRUE(s.ErrorLogAppend);
}

// The hooks are backed by locals, so the getters supply SET's previous value and the setters show
// what was stored.
TEST_F(SetOpTest, ConsoleSettingsGoThroughTheConsoleHooks) {
  ScriptedHandler noErrorsExpected({});
  std::string color = "W/N";
  int32_t cursor = 1;
  std::vector<int32_t> queueSizes;
  ConsoleSettingHooks& hooks = ConsoleHooks();
  hooks.getColor = [&] { return color; };
  hooks.setColor = [&](const std::string& c) { color = c; };
  hooks.getCursor = [&] { return cursor; };
  hooks.setCursor = [&](int32_t shape) { cursor = shape; };
  hooks.resizeKeyQueue = [&](int32_t size) { queueSizes.push_back(size); };

  EXPECT_EQ(Show(ops::SET(N(15), C("W+/B"))), "C:W/N");
  EXPECT_EQ(color, "W+/B");
  ops::SET(N(15), N(3));  // not a text: the colour stays
  EXPECT_EQ(color, "W+/B");

  // A one-character text gives its code, 3, as the cursor shape; the N:1 returned is the previous
  // shape.
  EXPECT_EQ(Show(ops::SET(N(16), C("\x03"))), "N:1");
  EXPECT_EQ(cursor, 3);
  ops::SET(N(16), Value::Nil());
  EXPECT_EQ(cursor, 3);

  ops::SET(N(14), N(5));
  ops::SET(N(14), C("no"));  // wrong kind: no change, no rebuild
  ops::SET(N(14), N(100));
  // The queue hook sees only accepted sizes: 5 raised to 16, then 100. The refused text causes no
  // call.
  EXPECT_EQ(queueSizes, (std::vector<int32_t>{16, 100}));
}

}  // namespace
}  // namespace vk
