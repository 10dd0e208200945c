// How many system calls the record buffer and the commit take, counted by a
// file system that wraps the real one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/run_state/run_state.h"
#include "settings/settings.h"
#include "table/table_fixture.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

class WriteBack : public TableFixture {
 protected:
  WriteBack() : faults_(platform::Files()) {}

  void SetUp() override {
    TableFixture::SetUp();
    guard_ = std::make_unique<platform::ScopedFileSystem>(faults_);
  }
  void TearDown() override {
    TableFixture::TearDown();
    guard_.reset();
  }

  // Marks the current record changed and puts bytes into its first field.
  void Store(const std::string& bytes) {
    WorkArea& area = *Area();
    ASSERT_TRUE(area.LoadRecord());
    if (!area.recordChanged()) {
      ASSERT_TRUE(area.MarkRecordChanged());
    }
    std::memcpy(area.recordBuffer() + 1, bytes.data(), bytes.size());
  }

  FaultFileSystem faults_;
  std::unique_ptr<platform::ScopedFileSystem> guard_;
};

DbfBuilder FiveRecords() {
  DbfBuilder table("V C 3");
  for (int i = 1; i <= 5; ++i) table.record({"r" + std::to_string(i)});
  return table;
}

TEST_F(WriteBack, OneReadPerVisitedRecordAndOneWritePerChangedOne) {
  ScriptedHandler handler({});
  FiveRecords().writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  faults_.resetCounts();
  // Records 1 and 4 are changed, 2 and 5 only read, 3 is passed without a look.
  const char* plan[] = {"store", "read", "", "store", "read"};
  ops::DBGOTOP();
  for (const char* step : plan) {
    if (std::string(step) == "store") {
      Store("new");
      Store("two");  // a second store changes only the buffer
    } else if (std::string(step) == "read") {
      ASSERT_TRUE(Area()->LoadRecord());
      ASSERT_TRUE(Area()->LoadRecord());
    }
    ops::DBSKIP();
  }
  EXPECT_TRUE(ops::EOF_());
  EXPECT_EQ(faults_.calls(FileOp::ReadAt), 4);
  EXPECT_EQ(faults_.calls(FileOp::WriteAt), 2);
  EXPECT_EQ(faults_.calls(FileOp::Read), 0);
  EXPECT_EQ(faults_.calls(FileOp::Write), 0);
  EXPECT_EQ(faults_.calls(FileOp::Seek), 0);
  EXPECT_EQ(faults_.calls(FileOp::Truncate), 0);

  faults_.resetCounts();
  CloseAllWorkAreas();
  EXPECT_EQ(faults_.calls(FileOp::WriteAt), 0);
  EXPECT_EQ(faults_.calls(FileOp::Flush), 1);
  const std::string file = ReadFileBytes(Path("zo.dbf"));
  EXPECT_EQ(file.substr(FiveRecords().recordOffset(1), 4), " two");
  EXPECT_EQ(file.substr(FiveRecords().recordOffset(4), 4), " two");
  EXPECT_EQ(file.substr(FiveRecords().recordOffset(5), 4), " r5 ");
}

TEST_F(WriteBack, CommitFlushesOnlyWhatWasWrittenSinceTheLastCommit) {
  ScriptedHandler handler({});
  DbtBuilder().writeTo(Path("zo.dbt"));
  DbfBuilder("V C 3, NOTE M 10").record({"r1"}).record({"r2"}).writeTo(Path("zo.dbf"));
  Use("zo");
  WorkArea& area = *Area();
  faults_.resetCounts();
  ASSERT_TRUE(area.CommitToDisk());
  EXPECT_EQ(faults_.calls(FileOp::Flush), 0);

  Store("abc");
  ASSERT_TRUE(area.CommitToDisk());
  EXPECT_EQ(faults_.calls(FileOp::Flush), 1);
  ASSERT_TRUE(area.CommitToDisk());
  EXPECT_EQ(faults_.calls(FileOp::Flush), 1);

  Store("def");
  ASSERT_TRUE(area.WriteMemo(2, "memo text"));
  ASSERT_TRUE(area.CommitToDisk());
  EXPECT_EQ(faults_.calls(FileOp::Flush), 3);

  // With the flush setting off nothing is flushed, also not at close.
  TheSettings().FlushToDisk = false;
  Store("ghi");
  faults_.resetCounts();
  CloseAllWorkAreas();
  EXPECT_EQ(faults_.calls(FileOp::WriteAt), 1);
  EXPECT_EQ(faults_.calls(FileOp::Flush), 0);
}

TEST_F(WriteBack, AFailedWriteStaysOnTheChangedRecord) {
  ScriptedHandler handler({HandlerAnswer::Quit()});
  FiveRecords().writeTo(Path("zo.dbf"));
  Use("zo");
  Store("new");
  faults_.shortenCall({FileOp::WriteAt}, 1, 2);
  EXPECT_THROW(ops::DBSKIP(), QuitUnwind);
  ASSERT_EQ(handler.seen().size(), 1u);
  ExpectWriteBackError(handler.seen()[0], Path("zo.dbf"), 0);
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_TRUE(Area()->recordChanged());
  TheRunState().reset();

  // The close at the end tries once more, and this time the record gets there.
  faults_.resetCounts();
  CloseAllWorkAreas();
  EXPECT_EQ(faults_.calls(FileOp::WriteAt), 1);
  EXPECT_EQ(ReadFileBytes(Path("zo.dbf")).substr(FiveRecords().recordOffset(1), 4), " new");
}

TEST_F(WriteBack, AFailedWriteAtCloseLeavesTheTableOpen) {
  ScriptedHandler handler({}, HandlerAnswer::Quit());
  FiveRecords().writeTo(Path("zo.dbf"));
  Use("zo");
  Store("new");
  faults_.failCall({FileOp::WriteAt}, 1, 112);
  EXPECT_THROW((void)Area()->Close(), QuitUnwind);
  EXPECT_TRUE(Area()->isOpen());
  EXPECT_TRUE(Area()->aliasRegistered());
  EXPECT_EQ(faults_.calls(FileOp::Close), 0);
  TheRunState().reset();
}

// A table bigger than the bytes between two background flushes, written in
// exclusive use: a flush already runs while the records are written, and the
// flush at close must still report a failure that only the background met.
TEST_F(WriteBack, AFlushThatFailedInTheBackgroundIsReportedAtClose) {
  const struct {
    const char* name;
    bool failBackgroundFlush;
  } cases[] = {{"every flush succeeds", false}, {"the first flush fails", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHandler handler({}, HandlerAnswer::Quit());
    DbfBuilder table("V C 254, W C 254, X C 254, Y C 254");
    const uint32_t records = BackgroundFlush::kBytesBetweenFlushes / 1017 + 100;
    for (uint32_t i = 0; i < records; ++i) table.record({"r"});
    table.writeTo(Path("zo.dbf"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    faults_.resetCounts();
    faults_.clearFaults();
    if (c.failBackgroundFlush) faults_.failCall({FileOp::Flush}, 1, win32::kDiskFull);
    const std::string changed(254, 'z');
    for (ops::DBGOTOP(); !ops::EOF_(); ops::DBSKIP()) Store(changed);
    const std::string tableName = Area()->tableFileName();
    if (c.failBackgroundFlush) {
      EXPECT_THROW(CloseAllWorkAreas(), QuitUnwind);
      TheRunState().reset();
      CloseAllWorkAreas();
    } else {
      CloseAllWorkAreas();
    }

    EXPECT_GE(faults_.calls(FileOp::Flush), 2) << "one in the background, one at close";
    if (c.failBackgroundFlush) {
      ASSERT_EQ(handler.seen().size(), 1u);
      const Error& error = handler.seen()[0];
      EXPECT_EQ(error.GenCode, 24);
      EXPECT_EQ(error.SubCode, 1011);
      EXPECT_EQ(error.OsCode, win32::kDiskFull);
      EXPECT_EQ(error.FileName, tableName);
    } else {
      EXPECT_TRUE(handler.seen().empty());
    }
    const std::string file = ReadFileBytes(Path("zo.dbf"));
    EXPECT_EQ(file.substr(table.recordOffset(records) + 1, 254), changed);
  }
}

}  // namespace
}  // namespace vk
