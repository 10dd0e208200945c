// Runs the built tool as a separate process, the way a user would: in a
// given directory, in a new session without a controlling terminal (so no
// key wait can hang), with standard input from /dev/null.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vk::e2e {

struct ToolRun {
  int exitCode = -1;     // -1 when the process did not exit normally
  int signal = 0;        // the signal that ended it, if any
  std::string out;       // standard output
  std::string err;       // standard error
};

ToolRun RunTool(const std::filesystem::path& directory, const std::vector<std::string>& args = {});

// The built tool, named as the tool itself sees its path.
std::filesystem::path ToolPath();

// What the tool's system facts and plain texts look like on this system: the
// first word of its operating system line, and the end of a line that it
// prints through the C++ streams (in text mode, CR LF on Windows).
std::string ToolSystem();
std::string TextLines(std::string text);  // each "\n" made that line end

}  // namespace vk::e2e
