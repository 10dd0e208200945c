// Process-wide run state: the exit code, the quit request, the pending break,
// and the stop from outside that may have set it.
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

#include "base/value.h"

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

  // A stop from outside (a terminating signal, from a signal handler): a
  // pending break that stays: every wait ends on it, and the process ends
  // with its exit status whatever the exit code says, so that no caller
  // takes a stopped run for a finished one.
  void stopFromOutside(int32_t exitStatus) {
    stopStatus_.store(exitStatus, std::memory_order_relaxed);
    setPendingBreak();
  }
  bool stoppedFromOutside() const { return stopStatus_.load(std::memory_order_relaxed) != 0; }
  // What the process ends with: the stop's status after a stop, else the exit code.
  int32_t processExitStatus() const {
    const int32_t stop = stopStatus_.load(std::memory_order_relaxed);
    return stop != 0 ? stop : exitCode_;
  }

  void reset();

 private:
  int32_t exitCode_ = 0;
  bool quit_ = false;
  std::atomic<bool> pendingBreak_{false};
  std::atomic<int32_t> stopStatus_{0};  // 0: no stop from outside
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
