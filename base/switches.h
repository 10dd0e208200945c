// Process switches: command-line arguments written as "//" + name + optional
// value (directly after the name or after a ":"). Names are compared without
// regard to case over the length of the known name; unknown names are
// ignored. Every other argument belongs to the procedure, which ignores it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct ProcessSwitches {
  bool noAlert = false;
  bool noMouse = false;
  bool info = false;
  bool build = false;
  // STDERR: absent = the process's standard error; present with its value
  // (possibly empty) = see namedErrorOutput.
  std::optional<std::string> stderrValue;

  // The handle the switch names: 2 without the switch; 1 with the switch and
  // no value, a value not starting with a digit, or 0; else n.
  int namedErrorOutput() const;

  // The handle the error output goes to, fixed by ResolveErrorOutput
  // (app/error_output.h) at start-up; standard error until then.
  int errorOutput = 2;
};

struct CommandLine {
  std::string programName;              // the zeroth argument as received
  std::vector<std::string> arguments;   // everything that is not a switch
  ProcessSwitches switches;
};

// Whether the argument is a process switch: it starts with "//".
bool IsProcessSwitch(std::string_view argument);

CommandLine ParseCommandLine(const std::vector<std::string>& argv);

// The command line kept at start-up (start-up step 1); read by the console,
// the alert box and the error log.
CommandLine& TheCommandLine();

}  // namespace vk
