// Tests of field values: a fresh temporary directory as the current
// directory, the default drivers and settings, and a scripted error handler
// that fails the test on any error it was not told to expect.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "platform/file_system.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/process_state.h"
#include "testing/scripted_handler.h"
#include "testing/temp_dir.h"

namespace vk::testing_fields {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<TempDir>(TempDir::Enter::Yes);
    dir_ = temp_->path();
    ResetProcessState();
    filesInstalled_.emplace(files_);
    handler_ = std::make_unique<ScriptedHandler>(std::vector<HandlerAnswer>{});
  }

  void TearDown() override {
    CloseAllWorkAreas();
    handler_.reset();
    TheRunState().reset();
    filesInstalled_.reset();
    temp_.reset();
  }

  // Replaces the handler: the script answers the errors the test expects.
  ScriptedHandler& expectErrors(std::vector<HandlerAnswer> script) {
    handler_.reset();  // the previous one restores the slot first
    handler_ = std::make_unique<ScriptedHandler>(std::move(script));
    return *handler_;
  }
  const std::vector<Error>& errors() const { return handler_->seen(); }

  // Opens zo.dbf (or another table) in work area 1 for exclusive use.
  void open(const std::string& name = "zo", bool readOnly = false) {
    ops::DBUSEAREA(std::nullopt, std::nullopt, Value::Text(name), std::nullopt,
                   Value::Logical(false), Value::Logical(readOnly), std::nullopt);
    ASSERT_NE(CurrentArea(), nullptr);
    ASSERT_TRUE(CurrentArea()->isOpen());
  }

  WorkArea& area() { return *CurrentArea(); }

  // Record n of the file as it stands on disk.
  std::string recordOnDisk(const DbfBuilder& table, uint32_t n,
                           const std::string& file = "zo.dbf") const {
    return ReadFileBytes(file).substr(table.recordOffset(n), table.recordLength());
  }

  std::filesystem::path dir_;

 private:
  // Tables open through it, so that ReadFileBytes reads a table the test holds.
  FaultFileSystem files_{platform::NativeFileSystem()};
  std::optional<platform::ScopedFileSystem> filesInstalled_;
  std::unique_ptr<TempDir> temp_;
  std::unique_ptr<ScriptedHandler> handler_;
};

}  // namespace vk::testing_fields
