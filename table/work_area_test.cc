/*
 * Tests of opening tables into work areas through DBUSEAREA and the fixture's Use. Each test
 * writes a table with DbfBuilder, installs a ScriptedHandler whose queued answers (retry, default,
 * quit, or a callback) answer the errors raised, opens, and then checks the area, NETERR and the
 * errors the handler recorded. Opening again in the current area releases its table first, and
 * CloseAllWorkAreas frees every area between cases. Some tests compare file bytes after closing,
 * and one forks a child that holds the table exclusively.
 */
#include "table/work_area.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/run_state.h"
#include "platform/host.h"
#include "settings/settings.h"
#include "testing/table_fixture.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

using Opening = TableFixture;

// Two records in one character field of width 4.
DbfBuilder SmallTable() { return DbfBuilder("KOMU C 4").record({"k1"}).record({"k2"}); }

// Checks every member of an error raised by a failed open under the default driver: the subsystem
// is the driver's name, it is raised inside DBUSEAREA, and it offers retry and default but not
// substitution.
void ExpectAreaError(const Error& error, uint16_t genCode, uint16_t subCode,
                     const std::string& fileName, uint16_t osCode) {
  EXPECT_EQ(error.SubSystem, "DBFNTX");
  EXPECT_EQ(error.Severity, 2);
  EXPECT_EQ(error.GenCode, genCode);
  EXPECT_EQ(error.SubCode, subCode);
  EXPECT_EQ(error.Description, std::string(GeneralCodeText(genCode)));
  EXPECT_EQ(error.FileName, fileName);
  EXPECT_EQ(error.OsCode, osCode);
  EXPECT_EQ(error.Operation, "");
  EXPECT_EQ(error.ProcName, "DBUSEAREA");
  EXPECT_EQ(error.ProcLine, 0);
  EXPECT_EQ(error.ModuleName, "");
  EXPECT_TRUE(error.CanRetry);
  EXPECT_TRUE(error.CanDefault);
  EXPECT_FALSE(error.CanSubstitute);
  EXPECT_FALSE(error.Args.has_value());
}

// No record has been read into the buffer yet, although the cursor stands on record 1. fieldNumber
// answers 0 for a name the table lacks.
TEST_F(Opening, OpensTheTableOnItsFirstRecord) {
  ScriptedHandler handler({});
  SmallTable().writeTo(Path("zo.dbf"));
  Use("zo");
  WorkArea* area = Area();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(CurrentAreaNumber(), 1);
  EXPECT_EQ(area->number(), 1);
  EXPECT_EQ(area->alias(), "ZO");
  EXPECT_EQ(area->driver().name, "DBFNTX");
  EXPECT_EQ(area->table().name(), Path("zo.dbf"));
  EXPECT_FALSE(area->table().shared());
  EXPECT_FALSE(area->table().readOnly());
  EXPECT_EQ(area->fieldNumber("KOMU"), 1);
  EXPECT_EQ(area->fieldNumber("AUTO"), 0);
  EXPECT_EQ(ops::RECNO(), 1u);
  EXPECT_FALSE(ops::EOF_());
  EXPECT_FALSE(area->cursor().bufferValid());
  EXPECT_FALSE(ops::NETERR());
}

// The callback answers true, a retry, every time. During its third call it writes the table, so
// that retry opens it. This gives three errors, and Tries counts from 0, so the third shows 2.
TEST_F(Opening, MissingTableIsAnOpenErrorThatRetryCanMend) {
  int retries = 0;
  ScriptedHandler handler({}, HandlerAnswer::Run([&](const Error&) {
                            // The third time round the file has been put in place.
                            if (++retries == 3) SmallTable().writeTo(Path("zo.dbf"));
                            return std::optional<Value>(Value::Logical(true));
                          }));
  Use("zo");
  ASSERT_EQ(handler.seen().size(), 3u);
  ExpectAreaError(handler.seen()[0], 21, 1001, Path("zo.dbf"), 2);
  EXPECT_EQ(handler.seen()[2].Tries, 2);
  ASSERT_NE(Area(), nullptr);
  EXPECT_FALSE(ops::NETERR());
}

// Three retries and then a default answer, so Tries runs 0, 1, 2, 3. Giving up releases the area,
// but number 1 stays selected with no area in it, and NETERR is set.
TEST_F(Opening, GivingUpOnTheOpenReleasesTheAreaAndSetsTheNetworkError) {
  ScriptedHandler handler({HandlerAnswer::Retry(), HandlerAnswer::Retry(), HandlerAnswer::Retry(),
                           HandlerAnswer::Default()});
  Use("zo");
  ASSERT_EQ(handler.seen().size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(handler.seen()[i].Tries, i);
  EXPECT_EQ(CurrentArea(), nullptr);
  EXPECT_EQ(CurrentAreaNumber(), 1);
  EXPECT_TRUE(ops::NETERR());
}

// The child holds the table exclusively and answers on the ready pipe. It then blocks on the
// release pipe, so the file stays held while the parent opens it.
TEST_F(Opening, TableHeldByAnotherProcessIsReportedAsCode32) {
  SmallTable().writeTo(Path("zo.dbf"));
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FileHandle held = FileOpen(Path("zo.dbf"), kOpenReadWrite | kShareExclusive);
    const char answer = held == kNoFile ? 'n' : 'y';
    (void)!write(ready[1], &answer, 1);
    char done;
    (void)!read(release[0], &done, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  {
    ScriptedHandler handler({HandlerAnswer::Default()});
    Use("zo");
    ASSERT_EQ(handler.seen().size(), 1u);
    ExpectAreaError(handler.seen()[0], 21, 1001, Path("zo.dbf"), 32);
    EXPECT_EQ(CurrentArea(), nullptr);
    EXPECT_TRUE(ops::NETERR());
  }
  (void)!write(release[1], "x", 1);
  // Once the child has exited its handle is closed, so the exclusive open below succeeds.
  int status = 0;
  waitpid(child, &status, 0);
  ScriptedHandler handler({});
  Use("zo");
  EXPECT_NE(Area(), nullptr);
}

// Every corruption raises gen 32, sub 1012, the resolved name with .dbf and no system code. When
// retried is false only one error is seen, even though the first answer is Retry, and the open
// still fails.
TEST_F(Opening, CorruptTablesAreReportedWithTheResolvedName) {
  struct Case {
    const char* what;
    DbfBuilder table;
    std::string bytes;  // used instead of the table when not empty
    bool retried;       // whether a retry reads the file again
  };
  const Case cases[] = {
      {"version 0x04", SmallTable().version(0x04), "", true},
      {"version 0x8B", SmallTable().version(0x8B), "", true},
      {"header shorter than 32 bytes", SmallTable(), SmallTable().bytes().substr(0, 20), true},
      {"descriptors cut short", SmallTable(), SmallTable().bytes().substr(0, 50), true},
      {"descriptor of type Y", DbfBuilder("KOMU Y 4"), "", false},
      {"no field before the terminator", SmallTable().descriptorByte(0, 0, 0x0D), "", false},
      {"header length 40", SmallTable().headerLength(40), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Nonempty raw bytes take the place of the builder. The cut-short cases keep only the first 20
    // or 50 bytes of a valid table.
    if (c.bytes.empty()) {
      c.table.writeTo(Path("zo.dbf"));
    } else {
      WriteFileBytes(Path("zo.dbf"), c.bytes);
    }
    ScriptedHandler handler({HandlerAnswer::Retry(), HandlerAnswer::Default()});
    Use("zo");
    ASSERT_EQ(handler.seen().size(), c.retried ? 2u : 1u);
    ExpectAreaError(handler.seen()[0], 32, 1012, Path("zo.dbf"), 0);
    EXPECT_EQ(CurrentArea(), nullptr);
    EXPECT_TRUE(ops::NETERR());
  }
  // Every failed open closed the file again: it opens exclusively now.
  SmallTable().writeTo(Path("zo.dbf"));
  ScriptedHandler handler({});
  Use("zo");
  EXPECT_NE(Area(), nullptr);
}

// A table whose version byte calls for a memo file fails when zo.dbt is missing. The error names
// the memo file, and after Retry the second error has Tries 1.
TEST_F(Opening, MissingMemoFileFailsTheOpenAndClosesTheTable) {
  SmallTable().version(0x83).writeTo(Path("zo.dbf"));
  {
    ScriptedHandler handler({HandlerAnswer::Retry(), HandlerAnswer::Default()});
    Use("zo");
    ASSERT_EQ(handler.seen().size(), 2u);
    // No system code: the quiet answer to a file in use must never apply.
    ExpectAreaError(handler.seen()[0], 21, 1001, Path("zo.dbt"), 0);
    EXPECT_EQ(handler.seen()[1].Tries, 1);
    EXPECT_EQ(CurrentArea(), nullptr);
    EXPECT_TRUE(ops::NETERR());
  }
  // The callback writes an empty memo file and answers retry, so exactly one error comes before
  // the open succeeds.
  int answers = 0;
  ScriptedHandler handler({}, HandlerAnswer::Run([&](const Error&) {
                            ++answers;
                            DbtBuilder().writeTo(Path("zo.dbt"));
                            return std::optional<Value>(Value::Logical(true));
                          }));
  Use("zo");
  EXPECT_EQ(answers, 1);
  ASSERT_NE(Area(), nullptr);
  EXPECT_TRUE(Area()->table().hasMemoFile());
  EXPECT_EQ(Area()->memoFileName(), Path("zo.dbt"));
}

// Only the version byte, its flag byte and an M field decide the need. With a default answer, a
// needed memo file that is missing gives one error and no area. Closing between cases frees the
// alias ZO.
TEST_F(Opening, MemoFileIsNeededByVersionFlagsOrAMemoField) {
  struct Case {
    const char* what;
    DbfBuilder table;
    bool needsMemo;
  };
  const Case cases[] = {
      {"0x03 without M", DbfBuilder("A C 1"), false},
      {"0x03 with M", DbfBuilder("A M 10"), true},
      {"0xF5 without M", DbfBuilder("A C 1").version(0xF5), true},
      {"0x30 with flag bit 1", DbfBuilder("A C 1").version(0x30).tableFlags(2), true},
      {"0x30 without it", DbfBuilder("A C 1").version(0x30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.table.writeTo(Path("zo.dbf"));
    ScriptedHandler handler({}, HandlerAnswer::Default());
    Use("zo");
    EXPECT_EQ(handler.seen().size(), c.needsMemo ? 1u : 0u);
    EXPECT_EQ(CurrentArea() != nullptr, !c.needsMemo);
    CloseAllWorkAreas();
  }
}

// Single letters A to K and M already name areas, so as aliases they are "in use" (gen 18, sub
// 1011), while L is free. A hyphen or a leading digit makes an alias invalid (gen 17, sub 1010).
// Both are DBCMD errors that offer only a default answer and carry the alias as Operation.
TEST_F(Opening, AliasesComeFromTheFileNameAndMustBeFreeAndValid) {
  struct Case {
    const char* file;
    uint16_t genCode;  // 0: opens
    const char* operation;
  };
  const Case cases[] = {
      {"a.dbf", 18, "A"},       {"K.dbf", 18, "K"},        {"m.dbf", 18, "M"},
      {"l.dbf", 0, ""},         {"my-data.dbf", 17, "MY-DATA"}, {"2024.dbf", 17, "2024"},
      {"_x1.dbf", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SmallTable().writeTo(Path(c.file));
    ScriptedHandler handler({}, HandlerAnswer::Default());
    Use(c.file);
    if (c.genCode == 0) {
      EXPECT_TRUE(handler.seen().empty());
      EXPECT_NE(Area(), nullptr);
    } else {
      ASSERT_EQ(handler.seen().size(), 1u);
      const Error& error = handler.seen()[0];
      EXPECT_EQ(error.SubSystem, "DBCMD");
      EXPECT_EQ(error.GenCode, c.genCode);
      EXPECT_EQ(error.SubCode, c.genCode == 17 ? 1010 : 1011);
      EXPECT_EQ(error.Operation, c.operation);
      EXPECT_TRUE(error.CanDefault);
      EXPECT_FALSE(error.CanRetry);
      EXPECT_EQ(CurrentArea(), nullptr);
    }
    CloseAllWorkAreas();
  }
}

// Leading spaces are skipped and a space ends the checked part, so "_a9 trailing words" is valid.
// A byte outside ASCII or an all-space text is not. Leading digits give the number (" 12abc" gives
// 12). A lone letter A to K gives 1 to 11, so "k rest" gives 11, and M gives 0. L and unregistered
// names give no number.
TEST_F(Opening, AliasRules) {
  EXPECT_TRUE(IsValidAlias("  ZO"));
  EXPECT_TRUE(IsValidAlias("_a9 trailing words"));
  EXPECT_FALSE(IsValidAlias("9A"));
  EXPECT_FALSE(IsValidAlias("A.B"));
  EXPECT_FALSE(IsValidAlias("\xC4X"));
  EXPECT_FALSE(IsValidAlias("   "));
  EXPECT_EQ(AreaNumberOfAlias(" 12abc"), 12);
  EXPECT_EQ(AreaNumberOfAlias("c"), 3);
  EXPECT_EQ(AreaNumberOfAlias("k rest"), 11);
  EXPECT_EQ(AreaNumberOfAlias("M"), 0);
  EXPECT_EQ(AreaNumberOfAlias("L"), std::nullopt);
  EXPECT_EQ(AreaNumberOfAlias("zo"), std::nullopt);
}

// An empty file name gives sub 1005 and an unknown driver gives sub 1015. Both are gen 1 errors
// with no retry or default, so the Quit answer throws. The run state is reset after the first quit
// so that the second call runs.
TEST_F(Opening, ArgumentErrorsOfDbusearea) {
  ScriptedHandler handler({}, HandlerAnswer::Quit());
  EXPECT_THROW(ops::DBUSEAREA(std::nullopt, std::nullopt, Value::Text(""), std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt),
               QuitUnwind);
  TheRunState().reset();
  SmallTable().writeTo(Path("zo.dbf"));
  EXPECT_THROW(ops::DBUSEAREA(std::nullopt, Value::Text("nosuch"), Value::Text(Path("zo")),
                              std::nullopt, std::nullopt, std::nullopt, std::nullopt),
               QuitUnwind);
  ASSERT_EQ(handler.seen().size(), 2u);
  for (const Error& error : handler.seen()) {
    EXPECT_EQ(error.SubSystem, "DBCMD");
    EXPECT_EQ(error.GenCode, 1);
    EXPECT_EQ(error.Operation, "DBUSEAREA");
    EXPECT_FALSE(error.CanRetry || error.CanDefault);
  }
  EXPECT_EQ(handler.seen()[0].SubCode, 1005);
  EXPECT_EQ(handler.seen()[1].SubCode, 1015);
}

// The table extension is added only to a name without one. The alias comes from the name part
// alone, without the directory.
TEST_F(Opening, NamesGetTheTableExtensionOnlyWhenTheyHaveNone) {
  ScriptedHandler handler({});
  std::filesystem::create_directory(Path("data"));
  SmallTable().writeTo(Path("data/zo.dbf"));
  SmallTable().writeTo(Path("zo.txt"));
  Use("data/zo");
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->table().name(), Path("data/zo.dbf"));
  EXPECT_EQ(Area()->alias(), "ZO");
  Use("zo.txt");
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->table().name(), Path("zo.txt"));
  // The driver name is upper-cased; the base driver opens tables too.
  ops::DBUSEAREA(Value::Logical(false), Value::Text("dbf"), Value::Text(Path("zo.txt")),
                 Value::Text("other "), std::nullopt, std::nullopt, std::nullopt);
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->driver().name, "DBF");
  EXPECT_EQ(Area()->alias(), "OTHER");
}

// The current area is released before the new name is looked at. A failed open therefore leaves no
// area, and ZO is free again.
TEST_F(Opening, ATableInTheCurrentAreaIsClosedEvenWhenTheNextOpenFails) {
  SmallTable().writeTo(Path("zo.dbf"));
  ScriptedHandler handler({}, HandlerAnswer::Default());
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  Use("missing");
  EXPECT_EQ(handler.seen().size(), 1u);
  EXPECT_EQ(CurrentArea(), nullptr);
  // The alias is free again.
  Use("zo");
  EXPECT_NE(Area(), nullptr);
}

// Passing true for the new area selects 0. CreateWorkArea then takes the lowest free number, 2,
// between the areas 1 and 3. ForEachWorkArea visits the areas in ascending order.
TEST_F(Opening, ANewAreaTakesTheLowestFreeNumber) {
  ScriptedHandler handler({});
  for (const char* name : {"one.dbf", "two.dbf", "three.dbf"}) SmallTable().writeTo(Path(name));
  Use("one");
  SelectArea(3);
  Use("three");
  ASSERT_NE(AreaAt(1), nullptr);
  ASSERT_NE(AreaAt(3), nullptr);
  ops::DBUSEAREA(Value::Logical(true), std::nullopt, Value::Text(Path("two")), std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(CurrentAreaNumber(), 2);
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->alias(), "TWO");
  std::vector<uint16_t> numbers;
  ForEachWorkArea([&](WorkArea& area) { numbers.push_back(area.number()); });
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2, 3}));

  // Releasing keeps number 2 selected with no area in it. Closing all of them resets the selection
  // to 1.
  ReleaseWorkArea(2);
  EXPECT_EQ(CurrentAreaNumber(), 2);
  EXPECT_EQ(CurrentArea(), nullptr);
  SelectArea(3);
  CloseAllWorkAreas();
  EXPECT_EQ(CurrentAreaNumber(), 1);
  EXPECT_EQ(AreaAt(1), nullptr);
  EXPECT_EQ(AreaAt(3), nullptr);
}

// With 1→2, 2→3 and 3→2, the first pass closes only area 1, since 2 and 3 are targets. On the
// second pass nothing open gets closed, so the circle of 2 and 3 is closed as it stands.
TEST_F(Opening, ClosingAllClosesTargetsOfRelationsLastAndEndsCircles) {
  ScriptedHandler handler({});
  for (const char* name : {"one.dbf", "two.dbf", "three.dbf"}) SmallTable().writeTo(Path(name));
  for (const char* name : {"one", "two", "three"}) {
    ops::DBUSEAREA(Value::Logical(true), std::nullopt, Value::Text(Path(name)), std::nullopt,
                   std::nullopt, std::nullopt, std::nullopt);
  }
  AreaAt(1)->AddRelationTo(2);
  AreaAt(2)->AddRelationTo(3);
  AreaAt(3)->AddRelationTo(2);
  CloseAllWorkAreas();
  EXPECT_EQ(AreaAt(1), nullptr);
  EXPECT_EQ(AreaAt(2), nullptr);
  EXPECT_EQ(AreaAt(3), nullptr);
  // Every file was closed: each opens exclusively again.
  for (const char* name : {"one", "two", "three"}) {
    ops::DBUSEAREA(Value::Logical(true), std::nullopt, Value::Text(Path(name)), std::nullopt,
                   std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(ops::NETERR()) << name;
  }
}

// The third argument of Use is read-only. Marking the record changed then raises gen 39, sub 1025
// with no retry or default, the Quit answer throws, and the record stays unchanged.
TEST_F(Opening, ReadOnlyTablesRefuseChanges) {
  SmallTable().writeTo(Path("zo.dbf"));
  ScriptedHandler handler({HandlerAnswer::Quit()});
  Use("zo", std::nullopt, Value::Logical(true));
  ASSERT_NE(Area(), nullptr);
  EXPECT_TRUE(Area()->table().readOnly());
  ASSERT_TRUE(Area()->cursor().LoadRecord());
  EXPECT_THROW((void)Area()->cursor().MarkRecordChanged(), QuitUnwind);
  ASSERT_EQ(handler.seen().size(), 1u);
  EXPECT_EQ(handler.seen()[0].GenCode, 39);
  EXPECT_EQ(handler.seen()[0].SubCode, 1025);
  EXPECT_EQ(handler.seen()[0].SubSystem, "DBFNTX");
  EXPECT_FALSE(handler.seen()[0].CanRetry || handler.seen()[0].CanDefault);
  EXPECT_FALSE(Area()->cursor().recordChanged());
}

// A host with a fixed clock, so the update stamp written into the header at close is known in
// advance.
class FixedDay : public platform::Host {
 public:
  platform::LocalDateTime now() const override { return {2161, 3, 4, 10, 0, 0}; }
  uint64_t freeMemoryKb() const override { return 0; }
  std::string operatingSystem() const override { return "test"; }
};

// The table ends in the stray bytes "xy". After one append, closing rewrites the header with the
// host's day and keeps the language byte. The file then equals the builder's own layout with a
// third blank record, so "xy" is gone.
TEST_F(Opening, AppendingRewritesTheHeaderAtCloseAndEndsTheFileWith1A) {
  ScriptedHandler handler({});
  platform::ScopedHost host(std::make_unique<FixedDay>());
  SmallTable().tail("xy").lastUpdate(2000, 1, 1).language(0x57).writeTo(Path("zo.dbf"));
  Use("zo");
  ASSERT_NE(Area(), nullptr);
  ASSERT_TRUE(Area()->cursor().Append());
  EXPECT_EQ(ops::RECNO(), 3u);
  EXPECT_EQ(ops::RECCOUNT(), 3u);
  CloseAllWorkAreas();

  DbfBuilder expected = SmallTable();
  expected.record({""}).lastUpdate(2161, 3, 4).language(0x57);
  EXPECT_EQ(ReadFileBytes(Path("zo.dbf")), expected.bytes());
}

// Byte 0 is the version and byte 28 is the flag byte that tableFlags sets. For example, version
// 0x30 with an M field and no flag is written back with flag 2. Version 0x03 with flag 1 and no
// memo field stays as it was.
TEST_F(Opening, HeaderRewriteAnnouncesTheMemoFileInTheVersionByte) {
  struct Case {
    uint8_t version;
    uint8_t flags;
    const char* fields;
    uint8_t written;
    uint8_t writtenFlags;
  };
  const Case cases[] = {
      {0x03, 0, "A M 10", 0x83, 0},
      {0xF5, 0, "A C 1", 0x83, 0},
      {0x30, 2, "A C 1", 0x30, 2},
      {0x30, 0, "A M 10", 0x30, 2},
      {0x03, 1, "A C 1", 0x03, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int{c.version});
    ScriptedHandler handler({});
    DbfBuilder(c.fields).version(c.version).tableFlags(c.flags).writeTo(Path("zo.dbf"));
    DbtBuilder().writeTo(Path("zo.dbt"));
    Use("zo");
    ASSERT_NE(Area(), nullptr);
    ASSERT_TRUE(Area()->cursor().Append());
    CloseAllWorkAreas();
    const std::string file = ReadFileBytes(Path("zo.dbf"));
    EXPECT_EQ(static_cast<uint8_t>(file[0]), c.written);
    EXPECT_EQ(static_cast<uint8_t>(file[28]), c.writtenFlags);
  }
}

// The header claims 7 records. Reading through to the end and closing without a change must leave
// every byte, that stored count included, as it was.
TEST_F(Opening, ClosingAnUntouchedTableLeavesItsBytesAsTheyWere) {
  ScriptedHandler handler({});
  const std::string bytes = SmallTable().storedRecordCount(7).tail("").bytes();
  WriteFileBytes(Path("zo.dbf"), bytes);
  Use("zo");
  ops::DBGOTOP();
  while (!ops::EOF_()) ops::DBSKIP();
  CloseAllWorkAreas();
  EXPECT_EQ(ReadFileBytes(Path("zo.dbf")), bytes);
}

}  // namespace
}  // namespace vk
