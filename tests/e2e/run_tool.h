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

// The built tool.
std::filesystem::path ToolPath();

}  // namespace vk::e2e
