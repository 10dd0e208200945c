// ScriptedHandler: a test error handler that answers from a script and keeps a
// copy of every Error it was handed, as the launch handed it (Tries included).
// It is installed for its own lifetime and restores the previous handler.
//
//   ScriptedHandler handler({HandlerAnswer::Retry(), HandlerAnswer::Default()});
//   EXPECT_FALSE(OpenTheTable());            // retried once, then gave up
//   ASSERT_EQ(handler.seen().size(), 2u);
//   EXPECT_EQ(handler.seen()[0].GenCode, 21);
//   EXPECT_EQ(handler.seen()[1].Tries, 1);
//
// When the script is used up, the `thereafter` answer is given to every further
// error; without one, an unexpected error fails the test and is answered with
// Quit, so the operation unwinds instead of looping.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "error/error.h"
#include "error/launch.h"
#include "base/value.h"

namespace vk {

class HandlerAnswer {
 public:
  static HandlerAnswer Retry();              // logical true
  static HandlerAnswer Default();            // logical false
  static HandlerAnswer Substitute(Value v);  // the value itself
  static HandlerAnswer None();               // no answer at all
  // An answer the record does not allow: retry when it may not be retried,
  // else default when it may not be defaulted, else a value that is no logical.
  static HandlerAnswer Forbidden();
  static HandlerAnswer Quit();  // ops::QUIT_(), then returns (the launch then unwinds)
  // Anything else, for instance raising another error from inside the handler.
  static HandlerAnswer Run(ErrorHandler action);

  std::optional<Value> operator()(const Error& error) const { return action_(error); }

 private:
  explicit HandlerAnswer(ErrorHandler action) : action_(std::move(action)) {}
  ErrorHandler action_;
};

class ScriptedHandler {
 public:
  explicit ScriptedHandler(std::vector<HandlerAnswer> script,
                           std::optional<HandlerAnswer> thereafter = std::nullopt);
  ~ScriptedHandler();
  ScriptedHandler(const ScriptedHandler&) = delete;
  ScriptedHandler& operator=(const ScriptedHandler&) = delete;

  // Every record handed to the handler, in order.
  const std::vector<Error>& seen() const { return seen_; }
  // Script answers not given yet.
  size_t remaining() const { return script_.size() - next_; }

 private:
  std::optional<Value> answer(const Error& error);

  std::vector<HandlerAnswer> script_;
  std::optional<HandlerAnswer> thereafter_;
  size_t next_ = 0;
  std::vector<Error> seen_;
  ErrorHandler previous_;
};

}  // namespace vk
