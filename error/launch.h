// Creating, raising and launching error records.
//
// A launch hands the record to the current handler. When the handler asked to
// end the process (it set the quit request), the launch throws QuitUnwind and
// the raise site never sees an answer; the process entry then runs the normal
// shutdown. Fatal conditions of the launch end the process through fatalError.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "error/error.h"
#include "base/value.h"

namespace vk {

// A handler takes the record and answers with a value, or with nothing
// (std::nullopt), which the launch treats as a recovery failure.
using ErrorHandler = std::function<std::optional<Value>(const Error&)>;

Error newError();
Error makeRuntimeError(uint16_t severity, std::optional<std::string> subsystem, uint16_t genCode,
                       uint16_t subCode, std::optional<std::string> description,
                       std::optional<std::string> operation, uint16_t osCode, unsigned flagWord);

[[nodiscard]] ErrorAction launchError(Error& error);
Value launchErrorSubst(Error& error);

ErrorAction raiseBaseError(uint16_t genCode, uint16_t subCode,
                           std::optional<std::string> description,
                           std::optional<std::string> operation, std::vector<Value> args);
ErrorAction raiseBaseErrorExt(uint16_t genCode, uint16_t subCode,
                              std::optional<std::string> description,
                              std::optional<std::string> operation, uint16_t osCode,
                              unsigned flagWord, std::vector<Value> args);
Value raiseBaseErrorSubst(uint16_t genCode, uint16_t subCode,
                          std::optional<std::string> description,
                          std::optional<std::string> operation, std::vector<Value> args);
ErrorAction raiseDbcmdError(uint16_t genCode, uint16_t subCode,
                            std::optional<std::string> description,
                            std::optional<std::string> operation);
ErrorAction raiseDbcmdErrorExt(uint16_t genCode, uint16_t subCode,
                               std::optional<std::string> description,
                               std::optional<std::string> operation, unsigned flagWord);
ErrorAction raiseTermError(uint16_t genCode, uint16_t subCode,
                           std::optional<std::string> description,
                           std::optional<std::string> operation, uint16_t osCode,
                           unsigned flagWord);

// The launch depth: the number of handler calls in progress (tests and diagnostics).
int LaunchDepth();

}  // namespace vk

namespace vk::ops {
// ERRORBLOCK: returns the handler that was current; with an argument it becomes the current one.
// An empty std::function clears the slot (shutdown removes the handler this way).
ErrorHandler ERRORBLOCK();
ErrorHandler ERRORBLOCK(ErrorHandler handler);
// ARGUMENTS: the text form of the record's argument list.
std::string ARGUMENTS(const Error& error);
}  // namespace vk::ops
