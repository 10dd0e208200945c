/*
 * Checks the exit-code swap of ERRORLEVEL and the one-shot flags of RunState.
 */
#include "base/run_state.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(RunStateTest, ErrorlevelReturnsThePreviousCodeAndSetsTheNewOne) {
  // The state is a shared static, so each test resets it before relying on a zero code or a clear
  // flag.
  TheRunState().reset();
  EXPECT_EQ(ops::ERRORLEVEL(), 0);
  EXPECT_EQ(ops::ERRORLEVEL(Value::Integer(1)), 0);
  EXPECT_EQ(ops::ERRORLEVEL(), 1);
  // 7.9 is stored truncated to 7.
  EXPECT_EQ(ops::ERRORLEVEL(Value::Floating(7.9, 10, 1)), 1);
  EXPECT_EQ(ops::ERRORLEVEL(Value::Text("3")), 7);  // a text is not a number: 0
  EXPECT_EQ(ops::ERRORLEVEL(), 0);
}

TEST(RunStateTest, QuitAndPendingBreakAreFlags) {
  TheRunState().reset();
  EXPECT_FALSE(TheRunState().quitRequested());
  ops::QUIT_();
  EXPECT_TRUE(TheRunState().quitRequested());
  TheRunState().setPendingBreak();
  EXPECT_TRUE(TheRunState().takePendingBreak());
  EXPECT_FALSE(TheRunState().takePendingBreak());
}

}  // namespace
}  // namespace vk
