/*
 * Runs the system's Python 3 through the shell. One function checks that modules import; the other
 * writes a script into a directory, runs it there and returns its combined output.
 */
#include "testing/python_oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vk {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kScriptName = "oracle.py";

}  // namespace

bool PythonHasModules(const std::string& modules) {
  const std::string command =
      std::string(kPython) + " -c 'import " + modules + "' >/dev/null 2>&1";
  // system returns 0 only when the shell's command exited 0, that is, when every named module
  // imported.
  return std::system(command.c_str()) == 0;
}

std::optional<std::string> RunPython(const std::string& script,
                                     const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kScriptName;
  {
    // The stream is closed at the end of this block, so the script is complete on disk before
    // Python starts.
    std::ofstream out(file);
    out << script;
  }
  // 2>&1 merges error output into the captured text, so a traceback reaches the failure message.
  const std::string command = "cd '" + directory.string() + "' && " + kPython + " " +
                              kScriptName + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  const int status = ::pclose(pipe);
  // The script is removed whatever the exit status, once the pipe was opened.
  std::filesystem::remove(file);
  if (status != 0) {
    ADD_FAILURE() << "python failed:\n" << output;
    return std::nullopt;
  }
  return output;
}

}  // namespace vk
