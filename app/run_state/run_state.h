// Process-wide run state: the exit code, the quit request, the pending break.
//
// The quit request travels back to the process entry as one exception,
// QuitUnwind, thrown only by the error launch when the handler asked to end
// the process (the closing of the work areas holds it until every area is
// free, then throws it on). Everything between the launch and the entry
// unwinds by RAII; nothing else in the system throws.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "table/value/value.h"

namespace vk {

// Thrown by the error launch after the handler requested the quit; caught at
// the process entry (and inside shutdown, which then carries on).
struct QuitUnwind {};

class RunState {
 public:
  int32_t exitCode() const { return exitCode_; }
  void setExitCode(int32_t code) { exitCode_ = code; }

  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }
  void clearQuit() { quit_ = false; }

  // Set asynchronously (signal handler); consumed by the next cancel check.
  void setPendingBreak() { pendingBreak_.store(true, std::memory_order_relaxed); }
  bool takePendingBreak() { return pendingBreak_.exchange(false, std::memory_order_relaxed); }

  void reset();

 private:
  int32_t exitCode_ = 0;
  bool quit_ = false;
  std::atomic<bool> pendingBreak_{false};
};

RunState& TheRunState();

}  // namespace vk

namespace vk::ops {

// ERRORLEVEL: returns the exit code as on entry; with an argument, then sets
// it to the argument's integer value (0 for a value that is not a number).
int32_t ERRORLEVEL(std::optional<Value> newCode = std::nullopt);

// __QUIT: sets the quit request and returns.
void QUIT_();

}  // namespace vk::ops
