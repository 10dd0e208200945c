/*
 * Tests INKEY, PollEvent and QueueKey against a FakeTerminal whose scripted keys, mouse events and
 * silences are consumed in order while its clock advances. Each test scripts the terminal, opens a
 * ScopedConsole, then checks the returned codes, the fake clock, the mouse position and how much
 * of the script is left unread. The event mask chooses which kinds of event are returned, and
 * events of other kinds are taken and dropped. Break and quit state in TheRunState ends waits
 * early.
 */
#include "console/input.h"

#include <gtest/gtest.h>

#include "base/run_state.h"
#include "base/switches.h"
#include "settings/settings.h"
#include "testing/fake_terminal.h"
#include "testing/process_state.h"
#include "testing/scoped_console.h"

namespace vk {
namespace {

using platform::MouseAction;

class InputTest : public ::testing::Test {
 protected:
  // Process state is reset before each test and the run state after it, so a break or quit set in
  // one test does not reach the next.
  InputTest() {
    ResetProcessState();
  }
  ~InputTest() override { TheRunState().reset(); }
  FakeTerminal term_{25, 80};
};

TEST_F(InputTest, WaitingDependsOnTheArguments) {
  struct Case {
    const char* name;
    std::optional<Value> seconds;
    std::optional<Value> mask;
    int expected;  // 'a' when it waited through the silence, 0 when it did not
  };
  const std::vector<Case> cases = {
      {"no argument: no wait", std::nullopt, std::nullopt, 0},
      {"one number: waits", Value::Integer(0), std::nullopt, 'a'},
      {"one text: counts as 0, waits", Value::Text("x"), std::nullopt, 'a'},
      {"one nil: counts as 0, waits", Value::Nil(), std::nullopt, 'a'},
      {"number and mask: waits", Value::Integer(0), Value::Integer(128), 'a'},
      {"text and mask: no wait", Value::Text("x"), Value::Integer(128), 0},
      {"mask selecting nothing: no wait", Value::Integer(0), Value::Integer(64), 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh terminal with 500 ms of silence, then 'a'. A case that waits lets the
    // silence pass and returns 'a'; a case that does not wait returns 0.
    FakeTerminal term(25, 80);
    term.silence(500);
    term.typeKey('a');
    ScopedConsole console(term);
    EXPECT_EQ(ops::INKEY(c.seconds, c.mask), c.expected) << c.name;
  }
}

TEST_F(InputTest, TimedWaitEndsWithNothingWhenTheTimeIsUp) {
  term_.silence(5000);
  term_.typeKey('a');
  ScopedConsole console(term_);
  // The 1.5 s limit ends inside the 5000 ms silence, so the call returns 0 at 1500 ms. The next
  // call allows 10 s, the remaining 3500 ms pass, and 'a' arrives at 5000 ms.
  EXPECT_EQ(ops::INKEY(Value::Floating(1.5, 10, 1)), 0);
  EXPECT_EQ(term_.clockMs(), 1500);
  EXPECT_EQ(ops::INKEY(Value::Integer(10)), 'a');
  EXPECT_EQ(term_.clockMs(), 5000);
}

TEST_F(InputTest, EventMaskChoosesMouseEvents) {
  term_.mouse(MouseAction::LeftDown, 3, 4);  // dropped: keyboard only by default
  term_.typeKey('k');
  term_.mouse(MouseAction::Move, 5, 6);
  term_.mouse(MouseAction::LeftDown, 7, 8);
  term_.mouse(MouseAction::Release, 7, 9);
  term_.mouse(MouseAction::RightDown, 1, 1);
  term_.mouse(MouseAction::Release, 1, 2);
  term_.typeKey('z');  // dropped: the mask has no keyboard bit
  ScopedConsole console(term_);
  EXPECT_EQ(ops::INKEY(Value::Integer(0)), 'k');
  // With mask 255 the five mouse events come back in script order as consecutive codes, and MROW
  // and MCOL give the position of the event taken last.
  EXPECT_EQ(ops::INKEY(Value::Integer(0), Value::Integer(255)), 1001);
  EXPECT_EQ(ops::MROW(), 5);
  EXPECT_EQ(ops::MCOL(), 6);
  EXPECT_EQ(ops::INKEY(Value::Integer(0), Value::Integer(255)), 1002);
  EXPECT_EQ(ops::INKEY(Value::Integer(0), Value::Integer(255)), 1003);
  EXPECT_EQ(ops::MCOL(), 9);
  EXPECT_EQ(ops::INKEY(Value::Integer(0), Value::Integer(255)), 1004);
  EXPECT_EQ(ops::INKEY(Value::Integer(0), Value::Integer(255)), 1005);
  // Mask 127 lacks the keyboard bit, so 'z' is taken and dropped, which leaves the script empty.
  EXPECT_EQ(ops::INKEY(Value::Integer(0), Value::Integer(127)), 0);
  EXPECT_EQ(term_.pendingInput(), 0u);
}

TEST_F(InputTest, ButtonBitsSelectTheirOwnEvents) {
  term_.mouse(MouseAction::LeftDown, 0, 0);
  term_.mouse(MouseAction::Release, 0, 0);
  term_.mouse(MouseAction::LeftDown, 0, 0);
  ScopedConsole console(term_);
  EXPECT_EQ(PollEvent(2), 1002);
  EXPECT_EQ(PollEvent(2), 0);  // the release is taken and dropped
  EXPECT_EQ(PollEvent(4), 0);  // a press is not a release
}

TEST_F(InputTest, PollTakesOneEventWithoutQueueingAndQueueKeyFeedsInkey) {
  term_.typeKeys("ab");
  ScopedConsole console(term_);
  EXPECT_EQ(PollEvent(128), 'a');
  QueueKey('q');
  // The queued code comes before 'b', which is still in the terminal. The last call has no
  // arguments and does not wait.
  EXPECT_EQ(ops::INKEY(), 'q');
  EXPECT_EQ(ops::INKEY(), 'b');
  EXPECT_EQ(ops::INKEY(), 0);
}

TEST_F(InputTest, FullQueueDropsNewCodes) {
  TheSettings().KeyBufferSize = 2;
  ScopedConsole console(term_);
  // Code 3 finds the two-place queue full and is lost.
  for (int code : {1, 2, 3}) QueueKey(code);
  EXPECT_EQ(ops::INKEY(), 1);
  EXPECT_EQ(ops::INKEY(), 2);
  EXPECT_EQ(ops::INKEY(), 0);
}

TEST_F(InputTest, QueueOfSizeZeroHoldsOneCodeAndResizingKeepsWhatFits) {
  TheSettings().KeyBufferSize = 0;
  ScopedConsole console(term_);
  QueueKey(1);
  QueueKey(2);
  EXPECT_EQ(ops::INKEY(), 1);
  EXPECT_EQ(ops::INKEY(), 0);
  ConsoleHooks().resizeKeyQueue(3);
  // Growing the queue to 3 takes 4, 5 and 6 and drops 7. Shrinking it to 2 keeps the oldest codes,
  // 4 and 5.
  for (int code : {4, 5, 6, 7}) QueueKey(code);
  ConsoleHooks().resizeKeyQueue(2);
  EXPECT_EQ(ops::INKEY(), 4);
  EXPECT_EQ(ops::INKEY(), 5);
  EXPECT_EQ(ops::INKEY(), 0);
}

TEST_F(InputTest, PendingBreakIsTheBreakKeyOnce) {
  term_.typeKey('a');
  ScopedConsole console(term_);
  TheRunState().setPendingBreak();
  // The break is returned without consuming 'a' and is then cleared, so the poll gets 'a'.
  EXPECT_EQ(ops::INKEY(Value::Integer(0)), kBreakKey);
  EXPECT_EQ(PollEvent(128), 'a');
}

TEST_F(InputTest, AStopFromOutsideIsABreakAndEndsEveryWaitAfterIt) {
  term_.silence(10'000);
  term_.typeKey('a');
  ScopedConsole console(term_);
  // What a terminating signal does while the console is active.
  ASSERT_NE(term_.breakHook(), nullptr);
  term_.breakHook()(143);
  EXPECT_EQ(PollEvent(128), kBreakKey);
  // The break key is taken, yet no wait lasts: no one will answer it now.
  EXPECT_EQ(ops::INKEY(Value::Integer(0)), 0);
  EXPECT_EQ(ops::INKEY(Value::Integer(60)), 0);
  // The silence and 'a' are both still unread, and the hook's argument has become the exit status.
  EXPECT_EQ(term_.pendingInput(), 2u);
  EXPECT_EQ(TheRunState().processExitStatus(), 143);
}

TEST_F(InputTest, QuitRequestEndsAWaitWithoutTakingInput) {
  term_.silence(10'000);
  term_.typeKey('a');
  ScopedConsole console(term_);
  TheRunState().requestQuit();
  EXPECT_EQ(ops::INKEY(Value::Integer(0)), 0);
  EXPECT_EQ(term_.pendingInput(), 2u);
}

TEST_F(InputTest, WaitsEndAtOnceWhenNoInputCanCome) {
  FakeTerminal none(0, 0);
  ScopedConsole console(none);
  EXPECT_EQ(ops::INKEY(Value::Integer(0)), 0);
  EXPECT_EQ(ops::INKEY(Value::Integer(60)), 0);
  EXPECT_EQ(none.clockMs(), 0);
}

}  // namespace
}  // namespace vk
