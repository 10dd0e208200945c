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

// A fresh temporary directory, removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace vk::e2e
