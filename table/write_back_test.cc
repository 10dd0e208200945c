// How many system calls the record buffer and the commit take, counted by a
// file system that wraps the real one; and what a write, flush or close that
// the system refuses leaves of the work areas.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "base/run_state.h"
#include "settings/settings.h"
#include "testing/table_fixture.h"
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
    ASSERT_TRUE(area.cursor().LoadRecord());
    if (!area.cursor().recordChanged()) {
      ASSERT_TRUE(area.cursor().MarkRecordChanged());
    }
    std::memcpy(area.cursor().recordBuffer() + 1, bytes.data(), bytes.size());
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
      ASSERT_TRUE(Area()->cursor().LoadRecord());
      ASSERT_TRUE(Area()->cursor().LoadRecord());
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
  ExpectWriteBackError(handler.seen()[0], Area()->table().name(), 0);
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_TRUE(Area()->cursor().recordChanged());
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

// A quit asked for while an area closes ends that area's close, but no area
// is left behind: the closing goes on with the others and frees them all, so
// nothing is left for the end of the process to close.
TEST_F(WriteBack, AQuitWhileClosingStillClosesTheOtherAreasAndFreesEveryOne) {
  ScriptedHandler handler({}, HandlerAnswer::Quit());
  for (const char* name : {"one.dbf", "two.dbf"}) FiveRecords().writeTo(Path(name));
  for (const char* name : {"one", "two"}) {
    ops::DBUSEAREA(Value::Logical(true), std::nullopt, Value::Text(Path(name)), std::nullopt,
                   std::nullopt, std::nullopt, std::nullopt);
    Store("new");
  }
  faults_.resetCounts();
  faults_.failCall({FileOp::Flush}, 1, win32::kIoDevice);  // area 1's flush
  EXPECT_THROW(CloseAllWorkAreas(), QuitUnwind);

  ASSERT_EQ(handler.seen().size(), 1u);
  EXPECT_EQ(handler.seen()[0].FileName, Path("one.dbf"));
  EXPECT_EQ(AreaAt(1), nullptr);
  EXPECT_EQ(AreaAt(2), nullptr);
  EXPECT_EQ(faults_.calls(FileOp::Close), 2);
  EXPECT_EQ(ReadFileBytes(Path("two.dbf")).substr(FiveRecords().recordOffset(1), 4), " new");
}

// The same for the one area that another open or a failed open releases.
TEST_F(WriteBack, AQuitWhileAnAreaIsReleasedStillFreesIt) {
  ScriptedHandler handler({}, HandlerAnswer::Quit());
  FiveRecords().writeTo(Path("zo.dbf"));
  Use("zo");
  Store("new");
  faults_.resetCounts();
  faults_.failCall({FileOp::Flush}, 1, win32::kIoDevice);
  EXPECT_THROW(ReleaseWorkArea(1), QuitUnwind);
  ASSERT_EQ(handler.seen().size(), 1u);
  EXPECT_EQ(AreaAt(1), nullptr);
  EXPECT_EQ(CurrentArea(), nullptr);
  EXPECT_EQ(faults_.calls(FileOp::Close), 1);
}

// Some file systems (network and user-space ones) write back only at close,
// and tell there that what was written did not reach the disk.
// An appended record makes the close rewrite the header: a failing write of
// it is the table's write error, not a silent header that leaves the record out.
TEST_F(WriteBack, AFailedHeaderRewriteIsAWriteErrorNamingTheTable) {
  const struct {
    const char* name;
    uint64_t offset;  // the byte whose write fails
  } cases[] = {
      {"the header", 4},
      {"the end-of-file byte", 32 + 32 + 1 + 6 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHandler handler({}, HandlerAnswer::Quit());
    FiveRecords().writeTo(Path("zo.dbf"));
    faults_.failWritesCovering("zo.dbf", c.offset, win32::kDiskFull);  // only the close writes there
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->cursor().Append());
    EXPECT_THROW(CloseAllWorkAreas(), QuitUnwind);
    faults_.clearFaults();
    ASSERT_EQ(handler.seen().size(), 1u);
    const Error& error = handler.seen()[0];
    EXPECT_EQ(error.GenCode, 24);
    EXPECT_EQ(error.SubCode, 1011);
    EXPECT_EQ(error.FileName, Path("zo.dbf"));
    EXPECT_EQ(error.OsCode, win32::kDiskFull);
    EXPECT_EQ(AreaAt(1), nullptr);
    TheRunState().reset();
  }
}

TEST_F(WriteBack, AFailedCloseOfAFileTheAreaWroteIsAWriteErrorNamingIt) {
  const struct {
    const char* name;
    bool storeRecord;
    bool storeMemo;
    int failingClose;        // 1 the table file, 2 the memo file
    const char* raisedFor;   // nullptr: nothing is raised
  } cases[] = {
      {"table written", true, false, 1, "zo.dbf"},
      {"memo written", false, true, 2, "zo.dbt"},
      {"both written, the table's close fails", true, true, 1, "zo.dbf"},
      {"both written, the memo's close fails", true, true, 2, "zo.dbt"},
      {"table not written", false, false, 1, nullptr},
      {"memo not written", true, false, 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHandler handler({}, HandlerAnswer::Quit());
    DbtBuilder().writeTo(Path("zo.dbt"));
    DbfBuilder("V C 3, NOTE M 10").record({"r1"}).record({"r2"}).writeTo(Path("zo.dbf"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    if (c.storeRecord) Store("abc");
    if (c.storeMemo) {
      ASSERT_TRUE(Area()->WriteMemo(2, "memo text"));
    }
    faults_.resetCounts();
    faults_.clearFaults();
    faults_.failCall({FileOp::Close}, c.failingClose, win32::kIoDevice);
    if (c.raisedFor != nullptr) {
      EXPECT_THROW(CloseAllWorkAreas(), QuitUnwind);
      ASSERT_EQ(handler.seen().size(), 1u);
      const Error& error = handler.seen()[0];
      EXPECT_EQ(error.SubSystem, "DBFNTX");
      EXPECT_EQ(error.GenCode, 24);
      EXPECT_EQ(error.SubCode, 1011);
      EXPECT_EQ(error.FileName, Path(c.raisedFor));
      EXPECT_EQ(error.OsCode, win32::kIoDevice);
      EXPECT_FALSE(error.CanRetry || error.CanDefault);
    } else {
      CloseAllWorkAreas();
      EXPECT_TRUE(handler.seen().empty());
    }
    // Both files are closed whatever was raised.
    EXPECT_EQ(faults_.calls(FileOp::Close), 2);
    EXPECT_EQ(AreaAt(1), nullptr);
    TheRunState().reset();
  }
}

// A table bigger than the bytes between two background flushes, written in
// exclusive use: write-back starts and a flush already run while the records
// are written, and the flush at close must still report a failure that only
// the background met, neither earlier nor as a success, as a run that
// flushed only at close would have met it there.
TEST_F(WriteBack, AFlushThatFailedInTheBackgroundIsReportedAtClose) {
  const struct {
    const char* name;
    std::optional<FileOp> failing;  // its first call fails
  } cases[] = {{"every flush succeeds", std::nullopt},
               {"the first flush fails", FileOp::Flush},
               {"the first write-back start fails", FileOp::StartWriteBack}};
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
    if (c.failing) faults_.failCall({*c.failing}, 1, win32::kDiskFull);
    const std::string changed(254, 'z');
    for (ops::DBGOTOP(); !ops::EOF_(); ops::DBSKIP()) Store(changed);
    EXPECT_TRUE(handler.seen().empty()) << "nothing is raised before the close";
    const std::string tableName = Area()->table().name();
    if (c.failing) {
      EXPECT_THROW(CloseAllWorkAreas(), QuitUnwind);
      TheRunState().reset();
      CloseAllWorkAreas();
    } else {
      CloseAllWorkAreas();
    }

    EXPECT_GE(faults_.calls(FileOp::Flush), 2) << "one in the background, one at close";
    EXPECT_GE(faults_.calls(FileOp::StartWriteBack), 1);
    if (c.failing) {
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
