// A fixture for tests of open tables: a clean settings table and driver
// registry, a fresh directory for the table files, and every work area closed
// and released afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "error/error.h"
#include "base/value.h"
#include "platform/file_system.h"
#include "table/work_area.h"
#include "testing/fault_file_system.h"
#include "testing/temp_dir.h"

namespace vk {

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(std::string_view name) const;
  // DBUSEAREA as the tool calls it (same area, default driver), for a file in
  // the fixture's directory.
  void Use(std::string_view name, std::optional<Value> shared = std::nullopt,
           std::optional<Value> readOnly = std::nullopt);
  // The current work area when a table is open there, else nullptr.
  WorkArea* Area();

  std::unique_ptr<TempDir> dir_;

 private:
  // Tables open through it, so that ReadFileBytes reads a table the test holds.
  FaultFileSystem files_{platform::NativeFileSystem()};
  std::optional<platform::ScopedFileSystem> filesInstalled_;
};

// The write error of a record written back by a skip: DBFNTX 24/1011 "Write
// error" from DBSKIP, naming the table file and the system's code, nothing
// permitted.
void ExpectWriteBackError(const Error& error, std::string_view fileName, uint16_t osCode);

}  // namespace vk
