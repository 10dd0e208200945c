// Read-ahead and joined write-back in exclusive use: what the file receives,
// with how many calls, and that every record the area has left is in the file
// before a handler is called or a fatal error ends the process.
#include "table/record_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "error/fatal.h"
#include "error/launch.h"
#include "error/proc_chain.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/scripted_handler.h"
#include "testing/table_fixture.h"

namespace vk {
namespace {

constexpr unsigned kWidth = 200;  // a record of 201 bytes with its flag
constexpr uint32_t kPerWindow = RecordWindow::kBytes / (kWidth + 1);
constexpr uint32_t kSingles = RecordWindow::kRunBeforeReadAhead;

std::string Original(uint32_t n) { return "r" + std::to_string(n); }
std::string Changed(uint32_t n) { return "x" + std::to_string(n); }

// Records "r1", "r2", ... in one Character field V; `changedUpTo` of them as a
// run leaves them ("x1", ...).
DbfBuilder Numbered(uint32_t count, uint32_t changedUpTo = 0) {
  DbfBuilder table("V C " + std::to_string(kWidth));
  for (uint32_t n = 1; n <= count; ++n) table.record({n <= changedUpTo ? Changed(n) : Original(n)});
  return table;
}

// Record n's field as the file holds it, without trailing blanks.
std::string InFile(const std::string& file, uint32_t n) {
  std::string value = file.substr(Numbered(0).recordOffset(n) + 1, kWidth);
  return value.erase(value.find_last_not_of(' ') + 1);
}

class RecordWindowTest : public TableFixture {
 protected:
  // The field store: load, mark changed before the first change, put the
  // bytes; nothing on the blank record.
  void Store(const std::string& text) {
    WorkArea& area = *Area();
    ASSERT_TRUE(area.cursor().LoadRecord());
    if (!area.cursor().positioned()) return;
    if (!area.cursor().recordChanged()) {
      ASSERT_TRUE(area.cursor().MarkRecordChanged());
    }
    std::string field(kWidth, ' ');
    field.replace(0, text.size(), text);
    std::memcpy(area.cursor().recordBuffer() + 1, field.data(), kWidth);
  }

  // The tool's walk from the current record: change it, move on, `count` times.
  void ChangeAndSkip(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      Store(Changed(ops::RECNO()));
      ops::DBSKIP();
    }
  }

  std::string TableFile() { return ReadFileBytes(Path("zo.dbf")); }

  // The table file as a handler finds it when an error is launched now: any
  // launch, here the data type error a refused value raises.
  std::string TableFileAtALaunch() {
    std::string seen;
    ScriptedHandler handler({HandlerAnswer::Run([&](const Error&) -> std::optional<Value> {
      seen = TableFile();
      return Value::Logical(false);
    })});
    Error error = makeRuntimeError(2, "BASE", 33, 1020, std::nullopt, "", 0, kCanDefault);
    EXPECT_EQ(launchError(error), ErrorAction::Default);
    EXPECT_EQ(handler.seen().size(), 1u);
    return seen;
  }
};

TEST_F(RecordWindowTest, OneCallPerWindowInExclusiveUseAndOnePerRecordInSharedUse) {
  const uint32_t records = 5000;
  const uint32_t windows = (records - kSingles + kPerWindow - 1) / kPerWindow;
  struct Case {
    const char* use;
    bool shared;
    int calls;  // reads, and writes too
  };
  const Case cases[] = {
      {"exclusive", false, static_cast<int>(kSingles + windows)},
      {"shared", true, static_cast<int>(records)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    ScriptedHandler handler({});
    Numbered(records).writeTo(Path("zo.dbf"));
    Use("zo", Value::Logical(c.shared));
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->LockFile());
    FaultFileSystem counter(platform::Files());
    {
      platform::ScopedFileSystem guard(counter);
      ops::DBGOTOP();
      ChangeAndSkip(records);
      EXPECT_TRUE(ops::EOF_());
      EXPECT_EQ(counter.calls(FileOp::ReadAt), c.calls);
      EXPECT_EQ(counter.calls(FileOp::WriteAt), c.calls);
      CloseAllWorkAreas();
    }
    EXPECT_EQ(TableFile(), Numbered(records, records).bytes());
  }
}

// Moves of every kind, with and without stores, give the same loads and the
// same file in exclusive use (read ahead, written together) as in shared use
// (record by record).
TEST_F(RecordWindowTest, AnyWalkReadsAndLeavesWhatRecordByRecordWould) {
  const uint32_t records = 3 * kPerWindow;
  struct Step {
    enum { Skip, Go, Top, Bottom } move;
    int32_t n;
    bool store;
  };
  std::vector<Step> walk;
  for (int i = 0; i < 40; ++i) walk.push_back({Step::Skip, 1, i % 3 != 0});
  // Into the records read ahead, changed there and written on their own,
  // then back and on through them: they must not come back as read ahead.
  walk.push_back({Step::Go, static_cast<int32_t>(kSingles + kPerWindow + 5), true});
  walk.push_back({Step::Go, 41, false});
  for (uint32_t i = 0; i < kPerWindow; ++i) walk.push_back({Step::Skip, 1, false});
  walk.push_back({Step::Go, 41, false});
  walk.push_back({Step::Skip, -25, true});  // back into the held run
  for (int i = 0; i < 10; ++i) walk.push_back({Step::Skip, 1, false});
  walk.push_back({Step::Go, static_cast<int32_t>(kPerWindow), true});  // ahead, not next to the run
  walk.push_back({Step::Skip, 0, true});                               // reload a changed record
  walk.push_back({Step::Go, 5, true});
  walk.push_back({Step::Bottom, 0, true});
  walk.push_back({Step::Go, static_cast<int32_t>(2 * kPerWindow), false});
  for (uint32_t i = 0; i < kPerWindow + 40; ++i) walk.push_back({Step::Skip, 1, true});
  walk.push_back({Step::Top, 0, true});
  walk.push_back({Step::Skip, static_cast<int32_t>(records), true});  // onto the blank record

  std::vector<std::string> loaded[2];
  std::string files[2];
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    ScriptedHandler handler({});
    Numbered(records).writeTo(Path("zo.dbf"));
    Use("zo", Value::Logical(shared));
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->LockFile());
    uint32_t step = 0;
    for (const Step& s : walk) {
      ++step;
      switch (s.move) {
        case Step::Skip: ops::DBSKIP(Value::Integer(s.n)); break;
        case Step::Go:
          ASSERT_TRUE(Area()->cursor().GotoRecord(static_cast<uint32_t>(s.n)));
          break;
        case Step::Top: ops::DBGOTOP(); break;
        case Step::Bottom:
          ASSERT_TRUE(Area()->cursor().GotoLast());
          break;
      }
      ASSERT_TRUE(Area()->cursor().LoadRecord());
      const char* bytes = reinterpret_cast<const char*>(Area()->cursor().recordBuffer());
      loaded[shared].push_back(std::to_string(ops::RECNO()) + ":" +
                               std::string(bytes, Area()->table().recordLength()));
      if (s.store) Store("s" + std::to_string(step));
    }
    CloseAllWorkAreas();
    files[shared] = TableFile();
  }
  ASSERT_EQ(loaded[0].size(), loaded[1].size());
  for (std::size_t i = 0; i < loaded[0].size(); ++i) {
    ASSERT_EQ(loaded[0][i], loaded[1][i]) << "after step " << i + 1;
  }
  ASSERT_EQ(files[0].size(), files[1].size());
  for (uint32_t n = 1; n <= records; ++n) {
    ASSERT_EQ(InFile(files[0], n), InFile(files[1], n)) << "record " << n;
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_NE(files[0], Numbered(records).bytes());
}

TEST_F(RecordWindowTest, AHandlerFindsEveryRecordLeftBeforeInTheFile) {
  const uint32_t records = 2 * kPerWindow;
  const uint32_t current = kPerWindow + 100;  // the window holds it and the records before
  Numbered(records).writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  ChangeAndSkip(current - 1);
  Store(Changed(current));
  const std::string seen = TableFileAtALaunch();
  EXPECT_EQ(seen.size(), Numbered(records).bytes().size());
  EXPECT_EQ(InFile(seen, 1), Changed(1));
  EXPECT_EQ(InFile(seen, current - 1), Changed(current - 1));
  EXPECT_EQ(InFile(seen, current), Original(current)) << "the record worked on is not written";
  EXPECT_EQ(InFile(seen, current + 1), Original(current + 1));
}

// The record buffer is the window's own bytes, but not those of a record held
// back: changed again after a write-back that stays on it, the record reaches
// the file as it was written back, as when written on its own.
TEST_F(RecordWindowTest, ARecordChangedAgainAfterItsWriteBackLeavesTheWrittenBytes) {
  const uint32_t records = 2 * kPerWindow;
  const uint32_t current = kPerWindow + 100;
  Numbered(records).writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  ChangeAndSkip(current - 1);
  Store("written back");
  ops::DBSKIP(Value::Integer(0));
  Store("changed again");
  const std::string seen = TableFileAtALaunch();
  EXPECT_EQ(InFile(seen, current - 1), Changed(current - 1));
  EXPECT_EQ(InFile(seen, current), "written back");
  ASSERT_TRUE(Area()->Close());
  EXPECT_EQ(InFile(TableFile(), current), "changed again");
}

TEST_F(RecordWindowTest, AFatalErrorWritesEveryRecordLeftAndNotTheCurrentOne) {
  const uint32_t records = 2 * kPerWindow;
  const uint32_t current = kPerWindow + 100;
  Numbered(records).writeTo(Path("zo.dbf"));
  EXPECT_EXIT(
      {
        Use("zo");
        ChangeAndSkip(current - 1);
        Store(Changed(current));
        fatalError(9006);
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9006");
  EXPECT_EQ(TableFile(), Numbered(records, current - 1).bytes());
}

// A failed joined write of the held records is followed by one write per
// record: the records before the first that cannot be written reach the file,
// and the error is that record's write error, raised from the skip that wrote
// it back, with the area back on it (changed) and the records after it
// untouched and forgotten. A failure the joined write alone met is none.
TEST_F(RecordWindowTest, AFailedJoinedWriteFailsAsTheFirstRecordThatCannotBeWritten) {
  const uint32_t records = 100;  // one window holds every record after the first ones
  const uint32_t firstHeld = kSingles + 1;
  using Persistence = FaultFileSystem::Persistence;
  struct Case {
    const char* what;
    uint32_t cutAfter;  // whole records the joined write moves before it is cut; 0: refused
    Persistence later;  // the writes after the joined one
    uint32_t failing;   // 0: none
  };
  const Case cases[] = {
      {"every write refused", 0, Persistence::FromThenOn, firstHeld},
      {"cut short, then refused", 10, Persistence::FromThenOn, firstHeld + 10},
      {"only the joined write refused", 0, Persistence::Once, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Numbered(records).writeTo(Path("zo.dbf"));
    std::string seen;
    ScriptedHandler handler({HandlerAnswer::Run([&](const Error&) -> std::optional<Value> {
      seen = TableFile();
      ops::QUIT_();
      return Value::Logical(false);
    })});
    Use("zo");
    const std::string tableName = Area()->table().name();
    ChangeAndSkip(records - 1);
    Store(Changed(records));
    FaultFileSystem faults(platform::Files());
    {
      platform::ScopedFileSystem guard(faults);
      if (c.cutAfter != 0) {
        faults.shortenCall({FileOp::WriteAt}, 1, c.cutAfter * (kWidth + 1));
        faults.failCall({FileOp::WriteAt}, 2, 112, c.later);
      } else {
        faults.failCall({FileOp::WriteAt}, 1, 112, c.later);
      }
      if (c.failing == 0) {
        ops::DBSKIP();
      } else {
        EXPECT_THROW(ops::DBSKIP(), QuitUnwind);
      }
    }
    if (c.failing == 0) {
      EXPECT_TRUE(handler.seen().empty());
      EXPECT_TRUE(ops::EOF_());
      EXPECT_EQ(TableFile(), Numbered(records, records).bytes());
      continue;
    }
    ASSERT_EQ(handler.seen().size(), 1u);
    ExpectWriteBackError(handler.seen()[0], tableName, 112);
    EXPECT_EQ(ops::RECNO(), c.failing);
    EXPECT_TRUE(Area()->cursor().recordChanged());
    EXPECT_EQ(seen, Numbered(records, c.failing - 1).bytes())
        << "the records before it written, it and those after it untouched";
    TheRunState().reset();

    // The close writes the record the area stands on, and nothing after it.
    CloseAllWorkAreas();
    EXPECT_EQ(TableFile(), Numbered(records, c.failing).bytes());
  }
}

// Records written back under other calls than the held run's (another line,
// another operation) start a run of their own: a write error is raised under
// the calls that wrote the record back, as record by record.
TEST_F(RecordWindowTest, AFailedWriteIsRaisedUnderTheCallsThatWroteTheRecordBack) {
  struct Case {
    const char* operation;  // that writes back records 40 to 100, at `line`
    uint16_t line;
    uint32_t failing;
    const char* calls;  // those the failure is raised under
  };
  const Case cases[] = {
      {"DBSKIP", 25, 30, "DBSKIP < MAIN(19)"},  {"DBSKIP", 25, 50, "DBSKIP < MAIN(25)"},
      {"SKIPPER", 19, 30, "DBSKIP < MAIN(19)"}, {"SKIPPER", 19, 50, "SKIPPER < MAIN(19)"},
      {"DBSKIP", 19, 50, "DBSKIP < MAIN(19)"},
  };
  for (const bool joined : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.operation << " at " << c.line << ", record "
                                        << c.failing << (joined ? ", joined" : ", one by one"));
      Numbered(100).writeTo(Path("zo.dbf"));
      FaultFileSystem faults(platform::Files());
      platform::ScopedFileSystem guard(faults);
      faults.failWritesCovering("zo.dbf", Numbered(0).recordOffset(c.failing), win32::kDiskFull);
      UseRecordWindow(joined);
      Use("zo");
      std::string calls;
      ScriptedHandler handler({HandlerAnswer::Run([&](const Error& e) -> std::optional<Value> {
        calls =
            e.ProcName + " < " + ops::PROCNAME(1) + "(" + std::to_string(ops::PROCLINE(1)) + ")";
        ops::QUIT_();
        return Value::Logical(false);
      })});
      ProcFrame main("MAIN", "VESKARO");
      EXPECT_THROW(
          for (uint32_t n = 1; n <= 100; ++n) {
            Store(Changed(n));
            Procs().setLine(n < 40 ? 19 : c.line);
            ProcFrame operation(n < 40 ? "DBSKIP" : c.operation);
            ASSERT_TRUE(Area()->cursor().Skip(1));
          },
          QuitUnwind);
      EXPECT_EQ(calls, c.calls);
      EXPECT_EQ(ops::RECNO(), c.failing);
      TheRunState().reset();
      faults.clearFaults();
      CloseAllWorkAreas();
      UseRecordWindow(true);
    }
  }
}

// The records after the window are read on another thread; when that read
// fails or comes back short, they are read again where they are needed, and
// only a failure there is an error.
TEST_F(RecordWindowTest, AFailedReadAheadIsReadAgainWithoutAnError) {
  const uint32_t records = 3 * kPerWindow;
  struct Case {
    const char* what;
    bool shorten;
    uint32_t bytes;  // what the shortened read gets
  };
  const Case cases[] = {
      {"refused", false, 0},
      {"nothing read", true, 0},
      {"half a record", true, (kWidth + 1) / 2},
      {"one and a half records", true, (kWidth + 1) * 3 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandler handler({});
    Numbered(records).writeTo(Path("zo.dbf"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    FaultFileSystem faults(platform::Files());
    {
      platform::ScopedFileSystem guard(faults);
      // The first records one by one, the first window, then its read ahead.
      const int readAhead = static_cast<int>(kSingles) + 2;
      if (c.shorten) {
        faults.shortenCall({FileOp::ReadAt}, readAhead, c.bytes);
      } else {
        faults.failCall({FileOp::ReadAt}, readAhead, 1117);
      }
      ops::DBGOTOP();
      ChangeAndSkip(records);
      EXPECT_TRUE(ops::EOF_());
      EXPECT_EQ(faults.faultsFired(), 1);
      const int windows = static_cast<int>((records - kSingles + kPerWindow - 1) / kPerWindow);
      EXPECT_GT(faults.calls(FileOp::ReadAt), static_cast<int>(kSingles) + windows)
          << "what was not read ahead is read once more";
      CloseAllWorkAreas();
    }
    EXPECT_TRUE(handler.seen().empty());
    EXPECT_EQ(TableFile(), Numbered(records, records).bytes());
  }
}

}  // namespace
}  // namespace vk
