/*
 * Holds the single process-wide run state, and the ERRORLEVEL and __QUIT operations that read and
 * change it.
 */
#include "app/run_state/run_state.h"

namespace vk {

void RunState::reset() {
  exitCode_ = 0;
  quit_ = false;
  pendingBreak_.store(false);
}

RunState& Run() {
  // A function-local static is built on the first call, so the state exists before its first use.
  static RunState state;
  return state;
}

}  // namespace vk

namespace vk::ops {

int32_t ERRORLEVEL(std::optional<Value> newCode) {
  const int32_t previous = Run().exitCode();
  if (newCode) {
    // For example, ERRORLEVEL(3) returns the old code, then sets 3.
    Run().setExitCode(newCode->isNumber() ? static_cast<int32_t>(newCode->asInteger()) : 0);
  }
  return previous;
}

void QUIT_() { Run().requestQuit(); }

}  // namespace vk::ops
