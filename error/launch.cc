// The hand-over of an error record to the current handler.
//
// Launch depth: 0 outside handlers; one more for exactly the duration of each
// handler call, restored on every way out of the call (return or QuitUnwind).
// Handler slot: set by start-up through ERRORBLOCK, emptied by shutdown.
#include "error/launch.h"

#include <utility>

#include "base/run_state.h"
#include "error/fatal.h"
#include "error/held_writes.h"
#include "error/proc_chain.h"
#include "settings/settings.h"

namespace vk {

namespace {

constexpr int kDefaultNestingLimit = 8;

struct LaunchState {
  ErrorHandler handler;
  int depth = 0;
};

LaunchState& State() {
  static LaunchState state;
  return state;
}

class DepthGuard {
 public:
  DepthGuard() { ++State().depth; }
  ~DepthGuard() { --State().depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Read at every launch, so a change of the setting takes effect at once. The
// setting gives no meaning to a limit below 1: such a value is taken as the
// default rather than making every error fatal.
int NestingLimit() {
  const int32_t limit = TheSettings().ErrorNestingLimit;
  return limit > 0 ? limit : kDefaultNestingLimit;
}

// Steps shared by both launches: the checks, the handler call and the quit.
// Returns the handler's answer; every other way out ends the process or unwinds.
Value CallHandler(const Error& error) {
  // What the handler shows or ends must find every record already left in the file.
  WriteHeldWrites();
  if (!State().handler) fatalError(9002);
  if (State().depth >= NestingLimit()) fatalError(9003);
  std::optional<Value> answer;
  {
    // A copy, so a handler that replaces itself through ERRORBLOCK keeps running.
    const ErrorHandler handler = State().handler;
    DepthGuard guard;
    answer = handler(error);
  }
  if (TheRunState().quitRequested()) throw QuitUnwind{};
  if (!answer) fatalError(9001);
  return *std::move(answer);
}

void SetProcPosition(Error& error) {
  error.ProcName = ops::PROCNAME(0);
  error.ProcLine = ops::PROCLINE(0);
}

}  // namespace

Error newError() {
  Error error;
  SetProcPosition(error);
  error.ModuleName = ops::PROCFILE(0);
  return error;
}

Error makeRuntimeError(uint16_t severity, std::optional<std::string> subsystem, uint16_t genCode,
                       uint16_t subCode, std::optional<std::string> description,
                       std::optional<std::string> operation, uint16_t osCode, unsigned flagWord) {
  Error error = newError();
  error.Severity = severity;
  error.SubSystem = subsystem ? std::move(*subsystem) : std::string("BASE");
  error.GenCode = genCode;
  error.SubCode = subCode;
  // A code without a text leaves the description as newError made it: empty.
  error.Description = description ? std::move(*description) : std::string(GeneralCodeText(genCode));
  error.Operation = operation ? std::move(*operation) : std::string();
  error.OsCode = osCode;
  error.setFlags(flagWord);
  SetProcPosition(error);
  return error;
}

ErrorAction launchError(Error& error) {
  const Value answer = CallHandler(error);
  if (!answer.isLogical() || error.CanSubstitute) fatalError(9001);
  if (answer.logical) {
    if (!error.CanRetry) fatalError(9001);
    ++error.Tries;
    return ErrorAction::Retry;
  }
  if (!error.CanDefault) fatalError(9001);
  return ErrorAction::Default;
}

Value launchErrorSubst(Error& error) {
  Value answer = CallHandler(error);
  if (!error.CanSubstitute) fatalError(9001);
  return answer;
}

int LaunchDepth() { return State().depth; }

}  // namespace vk

namespace vk::ops {

ErrorHandler ERRORBLOCK() { return State().handler; }

ErrorHandler ERRORBLOCK(ErrorHandler handler) {
  return std::exchange(State().handler, std::move(handler));
}

}  // namespace vk::ops
