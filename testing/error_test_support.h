// Shared pieces of the error tests: a clean process state per test and the
// exact bytes of a fatal error report.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// A report as a death test reads it back. GoogleTest reads a dead child's
// error output in text mode, which on Windows makes each CR LF a LF; so the
// lines are compared, not their ends (the error output tests of the fatal
// report compare its bytes).
inline ::testing::Matcher<const std::string&> ReportLinesAre(std::string report) {
  const auto lines = [](std::string text) {
    std::erase(text, '\r');
    return text;
  };
  return ::testing::ResultOf(lines, ::testing::Eq(lines(std::move(report))));
}

}  // namespace vk
