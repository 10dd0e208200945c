#include "handler/default_handler.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_state.h"
#include "console/alert.h"
#include "console/line_output.h"
#include "console/screen_ops.h"
#include "error/launch.h"
#include "error/proc_chain.h"
#include "platform/win32_codes.h"
#include "settings/settings.h"
#include "table/work_areas.h"

namespace vk {

namespace {

constexpr uint16_t kZeroDivisor = 5;
constexpr uint16_t kOpenError = 21;
constexpr uint16_t kAppendLockFailed = 40;

constexpr const char* kQuit = "Quit";
constexpr const char* kRetry = "Retry";
constexpr const char* kDefault = "Default";

// A table another process holds, and an append lock that cannot be had, are
// the network conditions the procedure is left to notice through NETERR.
bool IsQuietNetworkError(const Error& error) {
  if (!error.CanDefault) return false;
  return (error.GenCode == kOpenError && error.OsCode == win32::kSharingViolation) ||
         error.GenCode == kAppendLockFailed;
}

std::vector<std::string> OptionsOf(const Error& error) {
  std::vector<std::string> options = {kQuit};
  if (error.CanRetry) options.push_back(kRetry);
  if (error.CanDefault) options.push_back(kDefault);
  return options;
}

// "NAME(LINE)": a procedure level and its current line.
std::string LevelAt(std::string_view name, uint16_t line) {
  return std::string(name) + "(" + std::to_string(line) + ")";
}

// Asks until the user picks an option; Esc (0) shows the box again. No
// answer at all (alerts switched off, or a stop from outside) is no choice.
std::optional<std::string> AskUser(const std::string& boxText,
                                   const std::vector<std::string>& options) {
  std::optional<int> choice;
  do {
    choice = ops::ALERT(boxText, options);
  } while (choice == 0);
  if (!choice || *choice < 1 || static_cast<size_t>(*choice) > options.size()) return std::nullopt;
  return options[static_cast<size_t>(*choice) - 1];
}

// With no screen the console's lines would reach no one: they go to the
// error output instead, in the same words.
bool ConsoleHasNoScreen() {
  return TheSettings().Console && ops::MAXROW() == 0 && ops::MAXCOL() == 0;
}

// One line of the console output: a new line, then the text.
void SayLine(const std::string& line) {
  ops::QOUT({Value::Text(line)});
  if (ConsoleHasNoScreen()) OutErr(OsNewLine() + line);
}

// The message, an empty line, "Error at ...:" with the record's level, and
// one "Called from :" line for each level outward from it.
void PrintMessageAndChain(const Error& error, const std::string& message) {
  SayLine(message);
  SayLine("");
  SayLine("Error at ...: " + LevelAt(error.ProcName, error.ProcLine) + " in Module: " +
          error.ModuleName);
  for (int level = 1; !ops::PROCNAME(level).empty(); ++level) {
    SayLine("Called from : " + LevelAt(ops::PROCNAME(level), ops::PROCLINE(level)) +
            " in Module: " + ops::PROCFILE(level));
  }
}

}  // namespace

}  // namespace vk

namespace vk::ops {

void ERRORSYS() { ERRORBLOCK(DEFERROR); }

std::optional<Value> DEFERROR(const Error& error) {
  if (error.GenCode == kZeroDivisor) return Value::Integer(0);
  if (IsQuietNetworkError(error)) {
    NETERR(true);
    return Value::Logical(false);
  }

  std::string message = MessageWithArguments(error);
  const std::string suffix = OsErrorSuffix(error);

  // In the box the suffix stands on a line of its own.
  const std::string boxText = suffix.empty() ? message : message + ";" + suffix;
  if (MAXCOL() > 0) {
    const std::optional<std::string> choice = AskUser(boxText, OptionsOf(error));
    if (choice == kRetry) return Value::Logical(true);
    if (choice == kDefault) return Value::Logical(false);
  } else {
    // A console too narrow for a choice still names the error and where it arose.
    ALERT(
        boxText + ";" + LevelAt(error.ProcName, error.ProcLine) + " in module: " + error.ModuleName,
        {});
  }

  if (!suffix.empty()) message += " " + suffix;
  PrintMessageAndChain(error, message);
  LOGERROR(error);
  ERRORLEVEL(Value::Integer(1));
  SayLine("");
  QUIT_();
  return Value::Logical(false);
}

}  // namespace vk::ops
