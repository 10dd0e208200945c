// Shared use between two processes: the second one is a forked child that
// opens the same table through a work area of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/run_state.h"
#include "settings/settings.h"
#include "testing/table_fixture.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

// Each test builds zo.dbf and opens it in this process, then forks so that a second process
// contends for the same byte-range locks.
class SharedUse : public TableFixture {
 protected:
  // Runs `work` in a child process and returns what it answered.
  std::string InChild(const std::function<std::string()>& work) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      const std::string answer = work();
      (void)!write(channel[1], answer.data(), answer.size());
      // _exit ends the child without the exit-time work of atexit handlers and static destructors;
      // only its answer through the pipe counts.
      _exit(0);
    }
    // The parent drops its copy of the write end; otherwise read below would never see end of file
    // while a writer stayed open.
    close(channel[1]);
    std::string answer;
    char buffer[64];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer;
  }

  // The child's own open of the table, in a new work area.
  WorkArea* OpenInChild() {
    // A second work area in the child, under the alias OTHER, on the same zo file as the parent's
    // area.
    ops::DBUSEAREA(Value::Logical(true), std::nullopt, Value::Text(Path("zo")),
                   Value::Text("OTHER"), Value::Logical(true), std::nullopt, std::nullopt);
    WorkArea* area = CurrentArea();
    // Without an open area the child answers "not open", which matches no expected answer.
    return area != nullptr && area->isOpen() ? area : nullptr;
  }

  static char Yes(bool value) { return value ? 'y' : 'n'; }
};

TEST_F(SharedUse, RecordAndFileLocksKeepTheOtherProcessOut) {
  // The schemes place the locks at different offsets; scheme 2 is laid out as 1.
  for (int scheme : {1, 3, 4, 5}) {
    SCOPED_TRACE(testing::Message() << "lock scheme " << scheme);
    ScriptedHandler handler({});
    TheSettings().RecordLockScheme = scheme;
    DbfBuilder("V C 3").record({"r1"}).record({"r2"}).record({"r3"}).writeTo(Path("zo.dbf"));
    Use("zo", Value::Logical(true));
    WorkArea& area = *Area();
    ASSERT_TRUE(area.table().shared());
    // The parent holds record 1 throughout the first child.
    ASSERT_TRUE(area.LockRecord(1, false));

    EXPECT_EQ(InChild([&] {
                WorkArea* other = OpenInChild();
                if (other == nullptr) return std::string("not open");
                std::string answer;
                // Record 1 is refused because the parent holds it, and record 2 is granted. The
                // file lock is refused: LockFile first drops record 2, and the file range then
                // covers the parent's record 1.
                answer += Yes(other->LockRecord(1, false));
                answer += Yes(other->LockRecord(2, false));
                answer += Yes(other->LockFile());
                return answer;
              }),
              "nyn");

    // With record 1 released, the next child gets record 1 and then the file.
    area.UnlockAll();
    EXPECT_TRUE(area.locks().lockedRecords().empty());
    EXPECT_EQ(InChild([&] {
                WorkArea* other = OpenInChild();
                if (other == nullptr) return std::string("not open");
                std::string answer;
                answer += Yes(other->LockRecord(1, false));
                answer += Yes(other->LockFile());
                return answer;
              }),
              "yy");

    ASSERT_TRUE(area.LockFile());
    EXPECT_TRUE(area.locks().fileLocked());
    // With the file locked, LockRecord returns true without taking a range or adding to the list.
    EXPECT_TRUE(area.LockRecord(2, false));  // the file lock covers it
    EXPECT_EQ(InChild([&] {
                WorkArea* other = OpenInChild();
                if (other == nullptr) return std::string("not open");
                // Record 3 lies inside the file range the parent holds, so the child is refused.
                return std::string(1, Yes(other->LockRecord(3, false)));
              }),
              "n");
    CloseAllWorkAreas();
  }
}

TEST_F(SharedUse, LocksThatAddRecordsKeepTheOthers) {
  ScriptedHandler handler({});
  DbfBuilder("V C 3").record({"r1"}).record({"r2"}).record({"r3"}).writeTo(Path("zo.dbf"));
  Use("zo", Value::Logical(true));
  WorkArea& area = *Area();
  // With keepOtherLocks true, each lock adds to the held list in the order taken.
  ASSERT_TRUE(area.LockRecord(1, true));
  ASSERT_TRUE(area.LockRecord(3, true));
  EXPECT_EQ(area.locks().lockedRecords(), (std::vector<uint32_t>{1, 3}));
  // With keepOtherLocks false, records 1 and 3 are released first, leaving only 2.
  ASSERT_TRUE(area.LockRecord(2, false));
  EXPECT_EQ(area.locks().lockedRecords(), (std::vector<uint32_t>{2}));
  area.UnlockRecord(2);
  EXPECT_TRUE(area.locks().lockedRecords().empty());
}

TEST_F(SharedUse, ChangesNeedALockAndTheCountFollowsTheFile) {
  // The handler answers the one error raised with Quit, which surfaces as QuitUnwind.
  ScriptedHandler handler({HandlerAnswer::Quit()});
  DbfBuilder("V C 3").record({"r1"}).record({"r2"}).writeTo(Path("zo.dbf"));
  Use("zo", Value::Logical(true));
  WorkArea& area = *Area();
  ASSERT_TRUE(area.cursor().LoadRecord());
  // In shared use, marking a record changed without its lock raises 38/1022 from DBFNTX, with
  // neither retry nor default offered.
  EXPECT_THROW((void)area.cursor().MarkRecordChanged(), QuitUnwind);
  ASSERT_EQ(handler.seen().size(), 1u);
  EXPECT_EQ(handler.seen()[0].GenCode, 38);
  EXPECT_EQ(handler.seen()[0].SubCode, 1022);
  EXPECT_EQ(handler.seen()[0].SubSystem, "DBFNTX");
  EXPECT_FALSE(handler.seen()[0].CanRetry || handler.seen()[0].CanDefault);
  TheRunState().reset();

  // Another process appends a record; this one counts it from the file size.
  EXPECT_EQ(InChild([&] {
              WorkArea* other = OpenInChild();
              if (other == nullptr || !other->cursor().Append() ||
                  !other->cursor().MarkRecordChanged()) {
                return std::string("failed");
              }
              // Writes r3 over the start of field V, one byte into the record; the field's third
              // byte stays blank, as read back below.
              std::memcpy(other->cursor().recordBuffer() + 1, "r3", 2);
              other->UnlockAll();  // writes the record back
              return std::string("appended");
            }),
            "appended");
  // RECCOUNT gives 3, though this area opened the file when it held 2 records.
  EXPECT_EQ(ops::RECCOUNT(), 3u);
  ASSERT_TRUE(area.cursor().GotoLast());
  EXPECT_EQ(ops::RECNO(), 3u);
  ASSERT_TRUE(area.cursor().LoadRecord());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(area.cursor().recordBuffer()) + 1, 3), "r3 ");
  const std::string file = ReadFileBytes(Path("zo.dbf"));
  // Byte 4 is the low byte of the header's record count.
  EXPECT_EQ(static_cast<uint8_t>(file[4]), 3);  // the child rewrote the header count

  // Once the parent holds the lock on the child's new record 3, the change is allowed.
  ASSERT_TRUE(area.LockRecord(3, false));
  EXPECT_TRUE(area.cursor().MarkRecordChanged());
}

TEST_F(SharedUse, ExclusiveUseNeverTouchesLocks) {
  ScriptedHandler handler({});
  DbfBuilder("V C 3").record({"r1"}).writeTo(Path("zo.dbf"));
  Use("zo");
  WorkArea& area = *Area();
  EXPECT_FALSE(area.table().shared());
  EXPECT_TRUE(area.LockRecord(1, false));
  EXPECT_TRUE(area.LockFile());
  EXPECT_TRUE(area.locks().lockedRecords().empty());
  EXPECT_FALSE(area.locks().fileLocked());
  // Shared use asked for, but the share override makes it exclusive.
  CloseAllWorkAreas();
  TheSettings().ShareOverride = 2;
  Use("zo", Value::Logical(true));
  ASSERT_NE(Area(), nullptr);
  EXPECT_FALSE(Area()->table().shared());
}

}  // namespace
}  // namespace vk
