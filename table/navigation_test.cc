/*
 * Tests of moving in a table, reading deletion flags, counting records and writing records back.
 * Each test builds a .dbf with DbfBuilder, opens it with Use and checks position and flags through
 * the ops functions or the area's cursor directly. The helpers build one-field tables, store bytes
 * the way a field store does, and walk a table in either direction. Tests that inspect the file
 * close the work areas first, since in exclusive use changed records may stay held in the
 * read-ahead window until then.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "settings/settings.h"
#include "testing/table_fixture.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

using Navigation = TableFixture;

// A table of one Character field "V" of length 3 holding "r1", "r2", ...,
// with the given deletion flag bytes.
DbfBuilder Records(const std::string& flags) {
  DbfBuilder table("V C 3");
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Values are padded to the field's 3 bytes ("r1 "), and from record 10 on they fill it
    // ("r12"); one flag byte per character of `flags`.
    table.record({"r" + std::to_string(i + 1)}, flags[i]);
  }
  return table;
}

// Stores bytes into field n of the current record as a field store does:
// mark the record changed before the first change, and nothing on the blank record.
bool StoreBytes(WorkArea& area, int field, const std::string& bytes) {
  // Loading first makes positioned() describe the current record; on the blank record it is false
  // and nothing is stored, which the tools-walk test relies on.
  if (!area.cursor().LoadRecord()) return false;
  if (!area.cursor().positioned()) return true;
  if (!area.cursor().recordChanged() && !area.cursor().MarkRecordChanged()) return false;
  std::memcpy(area.cursor().recordBuffer() + area.fields()[field - 1].offset, bytes.data(),
              bytes.size());
  // The flag byte is rewritten from deleted(), so a record read with flag 'E' (not deleted) goes
  // back to the file as ' '.
  area.cursor().recordBuffer()[0] = area.cursor().deleted() ? '*' : ' ';
  return true;
}

std::string FieldBytes(WorkArea& area, int field) {
  // Loading is needed because a skip of zero leaves the buffer invalid; the next load reads the
  // file again.
  EXPECT_TRUE(area.cursor().LoadRecord());
  const FieldDesc& desc = area.fields()[field - 1];
  return std::string(reinterpret_cast<const char*>(area.cursor().recordBuffer()) + desc.offset,
                     desc.length);
}

TEST_F(Navigation, EmptyTableSitsOnTheBlankRecord) {
  ScriptedHandler handler({});
  Records("").writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  // With no records DBGOTOP moves to record count + 1 = 1, the blank record, with both EOF and BOF
  // set.
  ops::DBGOTOP();
  EXPECT_TRUE(ops::EOF_());
  EXPECT_TRUE(ops::BOF());
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_EQ(ops::RECCOUNT(), 0u);
  EXPECT_FALSE(ops::DELETED());
  EXPECT_EQ(FieldBytes(*Area(), 1), "   ");
}

TEST_F(Navigation, SkipsPastEitherEndOfAOneRecordTable) {
  ScriptedHandler handler({});
  Records(" ").writeTo(Path("zo.dbf"));
  Use("zo");
  ops::DBGOTOP();
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_FALSE(ops::EOF_());
  EXPECT_FALSE(ops::BOF());

  ops::DBSKIP(Value::Integer(1));
  EXPECT_EQ(ops::RECNO(), 2u);
  EXPECT_TRUE(ops::EOF_());
  EXPECT_FALSE(ops::BOF());
  EXPECT_EQ(FieldBytes(*Area(), 1), "   ");

  // The move to record 3 is out of range, so the cursor lands on count + 1 = 2 again.
  ops::DBSKIP();  // from the blank record: stays there
  EXPECT_EQ(ops::RECNO(), 2u);
  EXPECT_TRUE(ops::EOF_());

  ops::DBSKIP(Value::Integer(-1));  // back onto the last record
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_FALSE(ops::EOF_());
  EXPECT_EQ(FieldBytes(*Area(), 1), "r1 ");
}

TEST_F(Navigation, BackwardSkipPastTheFirstRecordStaysOnItWithBof) {
  ScriptedHandler handler({});
  Records("   ").writeTo(Path("zo.dbf"));
  Use("zo");
  // From record 1, 1 + (uint32_t)-1 wraps to 0, which is out of range, so the blank record is
  // reached with BOF; Skip then goes to the first record and sets BOF again.
  ops::DBSKIP(Value::Integer(-1));
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_TRUE(ops::BOF());
  EXPECT_FALSE(ops::EOF_());

  ASSERT_TRUE(Area()->cursor().GotoRecord(3));
  // -5 from record 3 wraps below record 1 just as -1 does, ending on record 1 with BOF.
  ops::DBSKIP(Value::Floating(-5.7, 10, 1));  // a fraction is taken toward zero
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_TRUE(ops::BOF());
  EXPECT_FALSE(ops::EOF_());

  // A forward skip clears BOF.
  ops::DBSKIP(Value::Integer(2));
  EXPECT_EQ(ops::RECNO(), 3u);
  EXPECT_FALSE(ops::BOF());
}

// Record numbers a walk visits: forward from the top, and backward from the
// bottom, until the end flag is set.
std::vector<uint32_t> WalkForward(WorkArea& area) {
  std::vector<uint32_t> seen;
  EXPECT_TRUE(area.cursor().GotoFirst());
  // The guard ends a walk that never reaches EOF after 100 steps.
  for (int guard = 0; !area.cursor().eof() && guard < 100; ++guard) {
    seen.push_back(area.cursor().recordNumber());
    EXPECT_TRUE(area.cursor().Skip(1));
  }
  return seen;
}

std::vector<uint32_t> WalkBackward(WorkArea& area) {
  std::vector<uint32_t> seen;
  EXPECT_TRUE(area.cursor().GotoLast());
  for (int guard = 0; !area.cursor().eof() && !area.cursor().bof() && guard < 100; ++guard) {
    seen.push_back(area.cursor().recordNumber());
    EXPECT_TRUE(area.cursor().Skip(-1));
  }
  // The record where BOF stands is added once more, which is why each backward list ends with a
  // repeated number.
  if (!area.cursor().eof() && area.cursor().bof()) seen.push_back(area.cursor().recordNumber());
  return seen;
}

TEST_F(Navigation, DeletedRecordsAreVisitedUnlessTheDeletedSettingHidesThem) {
  struct Case {
    const char* flags;
    bool hide;
    std::vector<uint32_t> forward;
    std::vector<uint32_t> backward;
  };
  // Backward walks end on the record where BOF was set, which the walk repeats.
  const Case cases[] = {
      {" * *E", false, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 1}},
      {" * *E", true, {1, 3, 5}, {5, 3, 1, 1}},
      {"** ", true, {3}, {3, 3}},
      {" **", true, {1}, {1, 1}},
      {"***", true, {}, {}},
      {"D", true, {}, {}},
      {"***", false, {1, 2, 3}, {3, 2, 1, 1}},
  };
  // Example for "** " hidden: from record 3 a step back reaches deleted 2 and 1, then wraps to
  // BOF; as the skip cleared the bottom flag, SkipHidden goes to the first visible record, 3, and
  // keeps BOF, giving {3, 3}.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags \"" << c.flags << "\" hidden " << c.hide);
    ScriptedHandler handler({});
    Records(c.flags).writeTo(Path("zo.dbf"));
    // Set before Use, so the area opens with the setting in force.
    TheSettings().Deleted = c.hide;
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    EXPECT_EQ(WalkForward(*Area()), c.forward);
    EXPECT_EQ(WalkBackward(*Area()), c.backward);
    ops::DBGOTOP();
    if (c.forward.empty()) {
      EXPECT_TRUE(ops::EOF_());
      EXPECT_TRUE(ops::BOF());
    } else {
      EXPECT_EQ(ops::RECNO(), c.forward.front());
    }
    // Closed before the next case rewrites the same file.
    CloseAllWorkAreas();
  }
}

TEST_F(Navigation, DeletionFlagsReadAsDeletedOrNot) {
  ScriptedHandler handler({});
  // '*' and 'D' read as deleted; 'E', ' ' and an unknown byte such as 'x' read as not deleted.
  Records("*DE x").writeTo(Path("zo.dbf"));
  Use("zo");
  std::vector<bool> deleted;
  for (ops::DBGOTOP(); !ops::EOF_(); ops::DBSKIP()) deleted.push_back(ops::DELETED());
  EXPECT_EQ(deleted, (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(Navigation, RecordCountComesFromTheFileNotTheHeader) {
  struct Case {
    const char* what;
    DbfBuilder table;
    uint32_t count;
    std::string lastValue;
  };
  const Case cases[] = {
      {"header says 10, file holds 12", Records("            ").storedRecordCount(10), 12, "r12"},
      {"header says 12, file holds 10", Records("          ").storedRecordCount(12), 10, "r10"},
      {"no end-of-file byte", Records("   ").tail(""), 3, "r3 "},
      {"last record cut short", Records("   ").tail(" r4"), 3, "r3 "},
      {"header record length disagrees", Records("  ").storedRecordLength(9), 2, "r2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandler handler({});
    // Each case expects the count the file's record bytes give, whatever the header's count or
    // record length says; a partial last record is not counted.
    c.table.writeTo(Path("zo.dbf"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    EXPECT_EQ(ops::RECCOUNT(), c.count);
    EXPECT_EQ(ops::LASTREC(), c.count);
    ASSERT_TRUE(Area()->cursor().GotoLast());
    EXPECT_EQ(ops::RECNO(), c.count);
    EXPECT_EQ(FieldBytes(*Area(), 1), c.lastValue);
    CloseAllWorkAreas();
  }
}

TEST_F(Navigation, FileShorterThanItsHeaderOpensAsAnEmptyTable) {
  ScriptedHandler handler({});
  const std::string bytes = DbfBuilder("A C 100, B C 100").bytes();
  // Header of 97 bytes, cut inside it after the descriptors.
  WriteFileBytes(Path("zo.dbf"), bytes.substr(0, 96));
  // The open still succeeds, with no records and EOF set.
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(ops::RECCOUNT(), 0u);
  EXPECT_TRUE(ops::EOF_());
}

TEST_F(Navigation, TheToolsWalkRewritesEachRecordOnceAndNothingElse) {
  ScriptedHandler handler({});
  DbfBuilder table("KOMU C 4, TRASA C 4, AUTO C 4");
  table.record({"k1", "t1", "a1"}).record({"k2", "t2", "a2"}, '*').record({"k3", "t3", "a3"}, 'E');
  // A fixed update date and a correct stored count let the whole file be compared byte for byte
  // with the expected one.
  table.lastUpdate(1999, 12, 31).storedRecordCount(3).writeTo(Path("zo.dbf"));
  const std::string before = ReadFileBytes(Path("zo.dbf"));
  Use("zo");
  for (ops::DBGOTOP(); !ops::EOF_(); ops::DBSKIP(Value::Integer(1))) {
    WorkArea& area = *Area();
    // Both fields are read before either store, so the swap does not see its own write.
    const std::string komu = FieldBytes(area, 1);
    const std::string trasa = FieldBytes(area, 2);
    ASSERT_TRUE(StoreBytes(area, 2, komu));
    ASSERT_TRUE(StoreBytes(area, 1, trasa));
    ASSERT_TRUE(StoreBytes(area, 3, "    "));
  }
  // The walk ends on the blank record 4 without BOF.
  EXPECT_EQ(ops::RECNO(), 4u);
  EXPECT_FALSE(ops::BOF());
  // A store on the blank record changes nothing.
  ASSERT_TRUE(StoreBytes(*Area(), 1, "xxxx"));
  EXPECT_FALSE(Area()->cursor().recordChanged());
  CloseAllWorkAreas();

  DbfBuilder expected("KOMU C 4, TRASA C 4, AUTO C 4");
  // Record 2 keeps '*', record 3 comes back with ' ' for its 'E', and the blanked AUTO field is
  // four spaces.
  expected.record({"t1", "k1", ""}).record({"t2", "k2", ""}, '*').record({"t3", "k3", ""}, ' ');
  expected.lastUpdate(1999, 12, 31).storedRecordCount(3);
  EXPECT_EQ(ReadFileBytes(Path("zo.dbf")), expected.bytes());
  // Same size: no record was appended and nothing was added at the end.
  EXPECT_EQ(ReadFileBytes(Path("zo.dbf")).size(), before.size());
}

TEST_F(Navigation, SkipZeroWritesBackAndReadsTheRecordAgain) {
  ScriptedHandler handler({});
  Records("  ").writeTo(Path("zo.dbf"));
  Use("zo");
  WorkArea& area = *Area();
  ASSERT_TRUE(StoreBytes(area, 1, "new"));
  // Skip(0) goes to the current record again, writing the changed record back and keeping BOF and
  // EOF as they were.
  ops::DBSKIP(Value::Integer(0));
  EXPECT_FALSE(area.cursor().recordChanged());
  EXPECT_FALSE(area.cursor().bufferValid());
  EXPECT_EQ(ops::RECNO(), 1u);
  const std::string file = ReadFileBytes(Path("zo.dbf"));
  // The offset is that of the flag byte, so the 4 bytes are the flag and the 3-byte field.
  EXPECT_EQ(file.substr(Records("  ").recordOffset(1), 4), " new");
  // What another program wrote meanwhile is what the next access sees.
  std::string changed = file;
  changed.replace(Records("  ").recordOffset(1) + 1, 3, "ext");
  WriteFileBytes(Path("zo.dbf"), changed);
  EXPECT_EQ(FieldBytes(area, 1), "ext");
}

TEST_F(Navigation, DeleteAndRecallKeepTheEncryptedPairOfFlagBytes) {
  ScriptedHandler handler({});
  Records(" E D*").writeTo(Path("zo.dbf"));
  Use("zo");
  WorkArea& area = *Area();
  const bool deleteIt[] = {true, true, false, false, false};
  for (const bool del : deleteIt) {
    // Flags " E D*" become '*', 'D', ' ', 'E', ' ': a record with an encrypted mark uses 'D'/'E',
    // any other '*'/' '.
    ASSERT_TRUE(del ? area.cursor().Delete() : area.cursor().Recall());
    EXPECT_EQ(area.cursor().deleted(), del);
    // The skip writes the changed record back before leaving it.
    ASSERT_TRUE(area.cursor().Skip(1));
  }
  CloseAllWorkAreas();
  const std::string file = ReadFileBytes(Path("zo.dbf"));
  std::string flags;
  for (uint32_t n = 1; n <= 5; ++n) flags += file[Records("     ").recordOffset(n)];
  EXPECT_EQ(flags, "*D E ");
}

TEST_F(Navigation, AReadOnlyRecordIsNeverWritten) {
  ScriptedHandler handler({});
  Records("   ").writeTo(Path("zo.dbf"));
  // The time stamp shows the file was not written at all, not only that its bytes are unchanged.
  const auto stamp = std::filesystem::last_write_time(Path("zo.dbf"));
  const std::string before = ReadFileBytes(Path("zo.dbf"));
  Use("zo");
  for (ops::DBGOTOP(); !ops::EOF_(); ops::DBSKIP()) FieldBytes(*Area(), 1);
  CloseAllWorkAreas();
  EXPECT_EQ(ReadFileBytes(Path("zo.dbf")), before);
  EXPECT_EQ(std::filesystem::last_write_time(Path("zo.dbf")), stamp);
}

TEST_F(Navigation, AShortReadIsAReadErrorNamingTheTable) {
  // The Quit answer leaves the raise as a QuitUnwind exception.
  ScriptedHandler handler({HandlerAnswer::Quit()});
  Records("   ").writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  ASSERT_TRUE(Area()->cursor().GotoRecord(3));
  // Another program cuts the file inside record 3 after the open.
  WriteFileBytes(Path("zo.dbf"),
                 ReadFileBytes(Path("zo.dbf")).substr(0, Records("   ").recordOffset(3) + 2));
  EXPECT_THROW((void)Area()->cursor().LoadRecord(), QuitUnwind);
  ASSERT_EQ(handler.seen().size(), 1u);
  const Error& error = handler.seen()[0];
  EXPECT_EQ(error.SubSystem, "DBFNTX");
  EXPECT_EQ(error.GenCode, 23);
  EXPECT_EQ(error.SubCode, 1010);
  EXPECT_EQ(error.Description, "Read error");
  EXPECT_EQ(error.FileName, Path("zo.dbf"));
  EXPECT_FALSE(error.CanRetry || error.CanDefault || error.CanSubstitute);
  // A failed load leaves the buffer invalid, so the next access tries the read again.
  EXPECT_FALSE(Area()->cursor().bufferValid());
}

TEST_F(Navigation, FreeWorkAreaAnswersWithoutATableAndRaisesForMoves) {
  // One Default answer for each of the two raises made with no table open.
  ScriptedHandler handler({HandlerAnswer::Default(), HandlerAnswer::Default()});
  ops::DBGOTOP();
  ops::DBSKIP();
  ASSERT_EQ(handler.seen().size(), 2u);
  const char* operations[] = {"DBGOTOP", "DBSKIP"};
  for (int i = 0; i < 2; ++i) {
    const Error& error = handler.seen()[i];
    EXPECT_EQ(error.SubSystem, "DBCMD");
    EXPECT_EQ(error.GenCode, 35);
    EXPECT_EQ(error.SubCode, 2001);
    EXPECT_EQ(error.Operation, operations[i]);
    EXPECT_EQ(error.ProcName, operations[i]);
    EXPECT_EQ(error.ProcLine, 0);
    EXPECT_TRUE(error.CanDefault);
    EXPECT_FALSE(error.CanRetry);
  }
  // With no table the area answers as an empty one, at record 0 with both EOF and BOF.
  EXPECT_TRUE(ops::EOF_());
  EXPECT_TRUE(ops::BOF());
  EXPECT_EQ(ops::RECNO(), 0u);
  EXPECT_EQ(ops::RECCOUNT(), 0u);
  EXPECT_FALSE(ops::DELETED());
}

}  // namespace
}  // namespace vk
