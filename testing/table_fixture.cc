/*
 * Gives each table test reset process state, a fresh directory and a fault file system over the
 * native one, installed for the test. Teardown closes every work area before the reset, because
 * the reset does not close tables. It then uninstalls the file system and removes the directory.
 */
#include "testing/table_fixture.h"

#include "base/run_state.h"
#include "settings/settings.h"
#include "table/work_areas.h"
#include "testing/process_state.h"

namespace vk {

void TableFixture::SetUp() {
  ResetProcessState();
  dir_ = std::make_unique<TempDir>();
  // Installs files_ for the test; resetting the optional in TearDown uninstalls it before the
  // directory is removed.
  filesInstalled_.emplace(files_);
}

void TableFixture::TearDown() {
  CloseAllWorkAreas();
  ResetProcessState();
  filesInstalled_.reset();
  dir_.reset();
}

std::string TableFixture::Path(std::string_view name) const { return dir_->at(name); }

void TableFixture::Use(std::string_view name, std::optional<Value> shared,
                       std::optional<Value> readOnly) {
  ops::DBUSEAREA(Value::Logical(false), std::nullopt, Value::Text(Path(name)), std::nullopt,
                 std::move(shared), std::move(readOnly), std::nullopt);
}

WorkArea* TableFixture::Area() {
  WorkArea* area = CurrentArea();
  // An area that exists but has no open table counts as none.
  return area != nullptr && area->isOpen() ? area : nullptr;
}

void ExpectWriteBackError(const Error& error, std::string_view fileName, uint16_t osCode) {
  EXPECT_EQ(error.SubSystem, "DBFNTX");
  EXPECT_EQ(error.GenCode, 24);
  EXPECT_EQ(error.SubCode, 1011);
  EXPECT_EQ(error.Description, "Write error");
  EXPECT_EQ(error.FileName, fileName);
  EXPECT_EQ(error.OsCode, osCode);
  EXPECT_EQ(error.ProcName, "DBSKIP");
  EXPECT_FALSE(error.CanRetry || error.CanDefault);
}

}  // namespace vk
