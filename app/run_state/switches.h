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

  // The handle the error output goes to, fixed by ResolveErrorOutput at
  // start-up; standard error until then.
  int errorOutput = 2;
};

// Fixes the error output before the process opens any file. The standard
// output and error are taken as named. Any other handle n is an already open
// one: the output goes to a duplicate of it made now, so that no file the
// process opens later can take its place. A handle that is not open names
// nothing, and the output stays on standard error.
void ResolveErrorOutput(ProcessSwitches& switches);

struct CommandLine {
  std::string programName;              // the zeroth argument as received
  std::vector<std::string> arguments;   // everything that is not a switch
  ProcessSwitches switches;
};

CommandLine ParseCommandLine(const std::vector<std::string>& argv);

// The command line kept at start-up (start-up step 1); read by the console,
// the alert box and the error log.
CommandLine& TheCommandLine();

}  // namespace vk
