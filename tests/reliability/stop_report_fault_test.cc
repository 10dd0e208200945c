// The line of a run that ended early, held against the table file, when the
// run is ended inside the test process: by a write that fails at a random
// record (records written together or one by one, the joined run on the
// writing thread or not, the fault staying or gone by the time the table is
// closed), and by Quit on a data error at a random record.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "platform/posix/posix_file_system.h"
#include "platform/win32_codes.h"
#include "table/area_error.h"
#include "table/record_window.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/in_process_swap.h"
#include "testing/scripted_handler.h"
#include "testing/temp_dir.h"
#include "tests/reliability/stop_line.h"
#include "tests/reliability/test_support.h"

namespace vk {
namespace {

constexpr uint32_t kRecords = 300;
// Records of 1,025 bytes: a window holds 255 of them, and its run goes to the
// writing thread while the area works on the records after it.
constexpr int kFillers = 4;

std::string RightAligned(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

DbfBuilder CharacterTable() {
  std::string layout = "KOMU C 8, AUTO C 8, TRASA C 8";
  for (int f = 1; f <= kFillers; ++f) layout += ", F" + std::to_string(f) + " C 250";
  DbfBuilder table(layout);
  for (uint32_t n = 1; n <= kRecords; ++n) {
    std::vector<std::string> values = {"k" + std::to_string(n), "a" + std::to_string(n),
                                       "t" + std::to_string(n)};
    for (int f = 1; f <= kFillers; ++f) values.push_back(std::to_string(n * 10 + f));
    table.record(values, n % 5 == 0 ? '*' : ' ');
  }
  return table;
}

// Numbers: the blank stored into AUTO is a data type error at every record,
// and KOMU of record `wide` is too wide for AUTO, a data width error.
DbfBuilder NumberTable(uint32_t wide) {
  DbfBuilder table("KOMU N 8, AUTO N 4, TRASA N 8");
  for (uint32_t n = 1; n <= kRecords; ++n) {
    table.record({RightAligned(std::to_string(n == wide ? 100000 + n : n), 8), "   0",
                  RightAligned(std::to_string(5000 + n), 8)});
  }
  return table;
}

RecordLayout LayoutOf(const DbfBuilder& table) {
  return {table.recordOffset(1), table.recordLength(), kRecords};
}

struct InProcessRun {
  int exitCode = 0;
  std::string line;
  std::string table;
};

// Runs the tool in process over the table; the handler answers Default
// where `answerDefault` says so (and the error allows it), else writes the
// log and quits, after lifting the file faults when `liftFaults`.
InProcessRun RunOver(const DbfBuilder& table, FaultFileSystem* faults, bool liftFaults,
                     bool (*answerDefault)(const Error&)) {
  TempDir dir(TempDir::Enter::Yes);
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  InProcessRun run;
  {
    FaultFileSystem none(platform::NativeFileSystem());
    platform::ScopedFileSystem installed(faults != nullptr ? *faults : none);
    ScriptedHandler handler({}, HandlerAnswer::Run([&](const Error& e) -> std::optional<Value> {
                              if (e.CanDefault && answerDefault(e)) return Value::Logical(false);
                              if (liftFaults && faults != nullptr) faults->clearFaults();
                              ops::ERRORLEVEL(Value::Integer(1));
                              ops::QUIT_();
                              return Value::Logical(false);
                            }));
    run.exitCode = RunSwapInProcess(&run.line);
  }
  run.table = dir.readFile("zo.dbf");
  return run;
}

bool Never(const Error&) { return false; }
bool Always(const Error&) { return true; }
bool AllButTooWide(const Error& e) { return e.GenCode != area_errors::kDataWidth; }

TEST(StopReportFaults, AWriteFailingAtARandomRecordIsReportedAsTheFileHoldsIt) {
  std::mt19937 random = SeededRandom();
  const DbfBuilder table = CharacterTable();
  const std::string whole = RunOver(table, nullptr, false, Never).table;
  for (const bool joined : {true, false}) {
    for (const bool lifted : {false, true}) {
      const uint32_t k = std::uniform_int_distribution<uint32_t>(1, kRecords)(random);
      SCOPED_TRACE(::testing::Message() << "write of record " << k << " fails"
                                        << (joined ? ", records written together" : ", one by one")
                                        << (lifted ? ", the fault lifted before closing" : ""));
      FaultFileSystem faults(platform::NativeFileSystem());
      faults.failWritesCovering("zo.dbf", table.recordOffset(k), win32::kDiskFull);
      UseRecordWindow(joined);
      const InProcessRun run = RunOver(table, &faults, lifted, Never);
      UseRecordWindow(true);

      EXPECT_EQ(run.exitCode, 1);
      const std::optional<StopClaim> claim = ParseStopLine(run.line);
      ASSERT_TRUE(claim) << run.line;
      // Closing writes the failed record once more: it fails again while the
      // fault stays.
      EXPECT_EQ(claim->exchanged, lifted ? k : k - 1) << run.line;
      EXPECT_EQ(claim->writeFailed, !lifted) << run.line;
      EXPECT_EQ(CheckClaimedRecords(*claim, run.table, table.bytes(), whole, LayoutOf(table)), "")
          << run.line;
    }
  }
}

TEST(StopReportFaults, QuitOnADataErrorAtARandomRecordLeavesThatRecordPartlyDone) {
  std::mt19937 random = SeededRandom();
  const uint32_t k = std::uniform_int_distribution<uint32_t>(1, kRecords)(random);
  SCOPED_TRACE("KOMU of record " + std::to_string(k) + " is too wide for AUTO");
  const DbfBuilder table = NumberTable(k);
  const std::string whole = RunOver(table, nullptr, false, Always).table;
  const InProcessRun run = RunOver(table, nullptr, false, AllButTooWide);

  EXPECT_EQ(run.exitCode, 1);
  const std::optional<StopClaim> claim = ParseStopLine(run.line);
  ASSERT_TRUE(claim) << run.line;
  EXPECT_EQ(claim->exchanged, k - 1) << run.line;
  EXPECT_EQ(claim->partlyStores, 0) << run.line;
  EXPECT_TRUE(claim->storeFailed) << run.line;
  // The store that failed filled AUTO with stars; nothing else of the record changed.
  std::string partly = table.bytes().substr(table.recordOffset(k), table.recordLength());
  partly.replace(1 + 8, 4, "****");
  EXPECT_EQ(CheckClaimedRecords(*claim, run.table, table.bytes(), whole, LayoutOf(table), partly),
            "")
      << run.line;
}

}  // namespace
}  // namespace vk
