/*
 * Builds handler answers as closures over an Error and a handler that takes them from a script.
 * The handler installs itself through ops::ERRORBLOCK for its lifetime and records every Error it
 * is handed. It gives the scripted answers in order, then the fallback for every further error.
 * Without a fallback, an extra error fails the test and gets Quit's answer.
 */
#include "testing/scripted_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/run_state.h"

namespace vk {

HandlerAnswer HandlerAnswer::Retry() {
  return HandlerAnswer([](const Error&) { return std::optional<Value>(Value::Logical(true)); });
}

HandlerAnswer HandlerAnswer::Default() {
  return HandlerAnswer([](const Error&) { return std::optional<Value>(Value::Logical(false)); });
}

HandlerAnswer HandlerAnswer::Substitute(Value v) {
  return HandlerAnswer([v = std::move(v)](const Error&) { return std::optional<Value>(v); });
}

HandlerAnswer HandlerAnswer::None() {
  return HandlerAnswer([](const Error&) { return std::optional<Value>(); });
}

HandlerAnswer HandlerAnswer::Forbidden() {
  return HandlerAnswer([](const Error& error) {
    if (!error.CanRetry) return std::optional<Value>(Value::Logical(true));
    if (!error.CanDefault) return std::optional<Value>(Value::Logical(false));
    return std::optional<Value>(Value::Text("neither retry nor default"));
  });
}

HandlerAnswer HandlerAnswer::Quit() {
  return HandlerAnswer([](const Error&) {
    ops::QUIT_();
    return std::optional<Value>(Value::Logical(false));
  });
}

HandlerAnswer HandlerAnswer::Run(ErrorHandler action) { return HandlerAnswer(std::move(action)); }

ScriptedHandler::ScriptedHandler(std::vector<HandlerAnswer> script,
                                 std::optional<HandlerAnswer> thereafter)
    : script_(std::move(script)), thereafter_(std::move(thereafter)) {
  // ERRORBLOCK returns the handler it replaces, kept for the destructor to put back. The lambda
  // captures this, so it must not outlive the object.
  previous_ = ops::ERRORBLOCK([this](const Error& error) { return answer(error); });
}

ScriptedHandler::~ScriptedHandler() { ops::ERRORBLOCK(std::move(previous_)); }

std::optional<Value> ScriptedHandler::answer(const Error& error) {
  // Recorded before answering, so an error raised from inside an answer is appended after this
  // one.
  seen_.push_back(error);
  // Copied out first: an answer that raises again re-enters this handler.
  if (next_ < script_.size()) {
    // next_ advances before the answer runs, so a nested error takes the following script entry
    // instead of the same one.
    const HandlerAnswer scripted = script_[next_++];
    return scripted(error);
  }
  if (thereafter_) {
    const HandlerAnswer fallback = *thereafter_;
    return fallback(error);
  }
  ADD_FAILURE() << "unexpected error " << error.SubSystem << "/" << error.SubCode << " "
                << error.Description << " (" << error.Operation << ")";
  // Quit's closure calls ops::QUIT_ and then answers logical false.
  return HandlerAnswer::Quit()(error);
}

}  // namespace vk
