/*
 * Prints and counts each reported error as one line on the error stream, adds a hint on a sharing
 * violation, and chooses between giving up the failed operation and quitting.
 */
#include "show/command_line_handler.h"

#include "base/run_state.h"
#include "handler/error_message.h"
#include "platform/win32_codes.h"

namespace vk::show {
namespace {

constexpr uint16_t kOpenError = 21;

}  // namespace

std::string ErrorLine(const Error& error) {
  std::string line = MessageWithArguments(error);
  const std::string suffix = OsErrorSuffix(error);
  if (!suffix.empty()) line += " " + suffix;
  return line;
}

ErrorHandler CommandLineHandler(std::ostream& err, int& errors) {
  return [&err, &errors](const Error& error) -> std::optional<Value> {
    ++errors;
    err << ErrorLine(error) << "\n";
    if (error.GenCode == kOpenError && error.OsCode == win32::kSharingViolation) {
      err << "veskaro-show: the table is held by another program (such as a running veskaro), "
             "or it may not be read\n";
    }
    // An error that may default but not substitute just answers false; every other one first calls
    // ops::QUIT_.
    if (error.CanDefault && !error.CanSubstitute) return Value::Logical(false);
    ops::QUIT_();
    return Value::Logical(false);
  };
}

}  // namespace vk::show
