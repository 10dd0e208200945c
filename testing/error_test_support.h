// Shared pieces of the error tests: a clean process state per test and the
// exact bytes of a fatal error report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/run_state.h"
#include "error/launch.h"
#include "error/proc_chain.h"
#include "settings/settings.h"
#include "testing/process_state.h"

namespace vk {

class ErrorStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }
};

// "Unrecoverable error NNNN: message" with its calling chain, as fatalError
// writes it; an empty chain is the line of the process's own exit routine.
inline std::string FatalReport(int code, std::string_view message,
                               std::vector<std::string> chain = {"vk_vmQuit()"}) {
  std::string report = "\r\nUnrecoverable error " + std::to_string(code) + ": ";
  report += message;
  report += "\r\n";
  for (const std::string& level : chain) report += "Called from " + level + "\r\n";
  return report;
}

}  // namespace vk
