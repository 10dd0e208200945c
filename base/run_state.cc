/*
 * Holds the single process-wide RunState and the two operations over it: ERRORLEVEL swaps the exit
 * code, and QUIT_ only sets the quit flag.
 */
#include "base/run_state.h"

namespace vk {

void RunState::reset() {
  exitCode_ = 0;
  quit_ = false;
  pendingBreak_.store(false);
  stopStatus_.store(0);
}

RunState& TheRunState() {
  static RunState state;
  return state;
}

}  // namespace vk

namespace vk::ops {

int32_t ERRORLEVEL(std::optional<Value> newCode) {
  const int32_t previous = TheRunState().exitCode();
  if (newCode) {
    TheRunState().setExitCode(newCode->isNumber() ? static_cast<int32_t>(newCode->asInteger()) : 0);
  }
  return previous;
}

void QUIT_() { TheRunState().requestQuit(); }

}  // namespace vk::ops
