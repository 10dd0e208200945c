// Shared pieces of the handler and error log tests: a clean process state, a
// console on a fake terminal, a fixed host, a fresh current directory, and the
// screens the user saw each time a key was read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/switches.h"
#include "testing/error_test_support.h"
#include "console/console.h"
#include "error/launch.h"
#include "error/proc_chain.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"
#include "testing/crlf_lines.h"
#include "testing/fake_terminal.h"
#include "testing/process_state.h"
#include "testing/temp_dir.h"

namespace vk {

class FixedHost final : public platform::Host {
 public:
  platform::LocalDateTime now() const override { return {2015, 12, 14, 9, 5, 3}; }
  uint64_t freeMemoryKb() const override { return 123456; }
  std::string operatingSystem() const override { return "Test OS 1.0"; }
};

class HandlerTest : public ::testing::Test {
 protected:
  explicit HandlerTest(int rows = 25, int cols = 80) : terminal_(rows, cols) {}

  void SetUp() override {
    Clean();
    TheCommandLine() = ParseCommandLine({"/opt/tool/veskaro"});
    ClearDrivers();
    ASSERT_TRUE(RegisterDefaultDrivers());
    terminal_.onEvent([this, rows = terminal_.size().rows](const FakeTerminal& shown) {
      std::vector<std::string> screen;
      for (int row = 0; row < rows; ++row) screen.push_back(shown.rowText(row));
      seen_.push_back(std::move(screen));
    });
    ConsoleStart();
  }

  void TearDown() override {
    CloseAllWorkAreas();
    ConsoleEnd();
    Clean();
  }

  // The screens at each key the user pressed, oldest first.
  const std::vector<std::vector<std::string>>& screensAtKeys() const { return seen_; }

  std::string logText() const { return dir_.readFile("error.log"); }
  bool logExists() const { return std::filesystem::exists(dir_.at("error.log")); }

  TempDir dir_{TempDir::Enter::Yes};
  FakeTerminal terminal_;

 private:
  static void Clean() {
    ResetProcessState();
  }

  platform::ScopedTerminal installed_{terminal_};
  platform::ScopedHost host_{std::make_unique<FixedHost>()};
  std::vector<std::vector<std::string>> seen_;
};

// The record of a missing zo.dbf, as the open at line 12 of MAIN raises it.
// The caller keeps the two procedure levels alive while the record is handled.
inline Error MissingTableRecord() {
  Error error = newError();
  error.SubSystem = "DBFNTX";
  error.GenCode = 21;
  error.SubCode = 1001;
  error.Description = "Open error";
  error.FileName = "zo.dbf";
  error.OsCode = 2;
  error.setFlags(kCanRetry | kCanDefault);
  return error;
}

}  // namespace vk
