// The built tool as a separate process that a test can watch, signal and
// limit: started in a directory without a controlling terminal, with chosen
// standard streams closed, or writing into a pipe that nobody reads, instead
// of connected, and no other descriptor open,
// under optional limits of its address space and of the size of the files it
// writes, with extra environment variables, and with an optional guard
// against a hang.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_tool.h"

namespace vk {

struct ToolOptions {
  std::vector<std::string> args;
  std::vector<int> closedStreams;  // of 0, 1 and 2: closed when the tool starts
  // Of 1 and 2: a pipe whose reading end is closed before the tool starts, so
  // that every write to it fails (EPIPE, and SIGPIPE unless ignored).
  std::vector<int> unreadStreams;
  uint64_t addressSpaceLimit = 0;  // bytes; 0 for none
  // A guard against a hang: SIGALRM ends a tool still running after this
  // many seconds (0: no guard), so a test sees the hang instead of sharing it.
  unsigned hangGuardSeconds = 0;
  // Bytes; 0 for none. A write past it fails with EFBIG (SIGXFSZ is ignored).
  uint64_t fileSizeLimit = 0;
  // "NAME=value", added to the test's own variables or replacing one of them.
  std::vector<std::string> environment;
};

class ToolProcess {
 public:
  ToolProcess(const std::filesystem::path& directory, const ToolOptions& options = {});
  ~ToolProcess();  // kills a tool still running
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void signal(int number) const;
  // Collects the output and the way the tool ended.
  e2e::ToolRun wait();

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
};

}  // namespace vk
