// The cancel check against a table whose left records are held back for one
// joined write: the cancel report must find every one of them in the file.
#include "app/cancel_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/swap_procedure.h"
#include "base/run_state.h"
#include "error/proc_chain.h"
#include "platform/file_system.h"
#include "platform/key_codes.h"
#include "platform/terminal.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/field_values.h"
#include "table/record_window.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/in_process_swap.h"
#include "testing/process_state.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

// A terminal without screen or keys; what is written to a handle is dropped.
class NoScreen : public platform::Terminal {
 public:
  bool start(bool, platform::BreakHook) override { return false; }
  void restore() override {}
  void release() override {}
  platform::TerminalSize size() override { return {}; }
  std::optional<platform::CursorPosition> cursorPosition() override { return std::nullopt; }
  void writeCells(int, int, std::span<const platform::Cell>) override {}
  void setCursor(int, int) override {}
  void showCursor(bool) override {}
  void scrollUp() override {}
  void present() override {}
  bool inputOpen() override { return false; }
  platform::InputEvent readEvent(int) override { return {}; }
  int64_t clockMs() override { return 0; }
  void writeHandle(int, std::string_view) override {}
  bool showsHandle(int) override { return false; }
};

// The same, calling back when a handle is written.
class WatchedOutput final : public NoScreen {
 public:
  explicit WatchedOutput(std::function<void(std::string_view)> onWrite)
      : onWrite_(std::move(onWrite)) {}
  void writeHandle(int, std::string_view bytes) override { onWrite_(bytes); }

 private:
  std::function<void(std::string_view)> onWrite_;
};

// The same, keeping what is written, and answering the poll of one number
// (1: the first) with the break key.
class BreakAtPoll final : public NoScreen {
 public:
  explicit BreakAtPoll(int poll) : breakAt_(poll) {}
  const std::string& output() const { return output_; }

  platform::InputEvent readEvent(int) override {
    platform::InputEvent event;
    if (++polls_ == breakAt_) {
      event.kind = platform::InputKind::Key;
      event.key = kBreakKey;
    }
    return event;
  }
  void writeHandle(int, std::string_view bytes) override { output_ += bytes; }

 private:
  const int breakAt_;
  int polls_ = 0;
  std::string output_;
};

constexpr unsigned kWidth = 100;

// The procedure pays its steps statement by statement; the check comes at the
// very first step and then every 65,536 steps, whatever the statements' sizes.
TEST(CancelCheck, ChecksAtTheFirstStepAndThenEvery65536Steps) {
  const std::vector<std::vector<int>> patterns = {
      {6, 3, 3, 3, 3, 6}, {1}, {11, 4}, {65535, 1}, {70000}};
  for (const auto& pattern : patterns) {
    SCOPED_TRACE(pattern.size());
    ResetSettings();
    TheRunState().reset();
    std::string report;
    WatchedOutput output([&](std::string_view bytes) { report += bytes; });
    platform::ScopedTerminal guard(output);
    ResetStepCounter();
    TheRunState().setPendingBreak();
    CountSteps(1);
    EXPECT_TRUE(TheRunState().quitRequested()) << "the first step checks";
    TheRunState().reset();

    TheRunState().setPendingBreak();
    long paid = 0;  // steps since the first one
    for (std::size_t i = 0;; ++i) {
      const int steps = pattern[i % pattern.size()];
      CountSteps(steps);
      if (TheRunState().quitRequested()) {
        // This call paid the 65,536th step.
        EXPECT_LT(paid, 65536);
        EXPECT_GE(paid + steps, 65536);
        break;
      }
      paid += steps;
      ASSERT_LT(paid, 65536) << "no check within 65,536 steps";
    }
    EXPECT_NE(report.find("Cancelled at:"), std::string::npos);
    TheRunState().reset();
  }
}



// MAIN may pay a record's steps at once, ahead, when no check falls among
// them; a check must still come at the statement that pays the step it is
// due at, in the record it is due in. Before the loop MAIN pays 33 steps; a
// record pays 6 at the loop test (line 14), 3 at each of the four stores
// (15 to 18) and 6 at the skip (19). Poll n is due at step 65,536 (n - 1) + 1.
TEST(CancelCheck, MainChecksAtTheStatementThatPaysTheStepDue) {
  struct Case {
    int poll;
    uint16_t line;       // of the statement that pays the step due
    uint32_t exchanged;  // records that the stop line finds exchanged
  };
  const Case cases[] = {
      {2, kLineKomuToAuto, 2729},  // 65,504 steps into the loop: step 8 of record 2,730
      {3, kLineSkip, 5460},        // 131,040: the last step of record 5,460
      {4, kLineBlankAuto, 8190},   // 196,576: step 16 of record 8,191
  };
  constexpr uint32_t kRecords = 8200;
  DbfBuilder table("KOMU C 40, AUTO C 20, TRASA C 40");
  for (uint32_t n = 1; n <= kRecords; ++n) table.record({"k" + std::to_string(n), "", "t"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poll);
    TempDir dir(TempDir::Enter::Yes);
    table.writeTo(dir.at("zo.dbf"));
    BreakAtPoll terminal(c.poll);
    std::string stopLine;
    {
      platform::ScopedTerminal guard(terminal);
      (void)RunSwapInProcess(&stopLine);
    }
    EXPECT_NE(terminal.output().find("Cancelled at: MAIN (" + std::to_string(c.line) + ")"),
              std::string::npos)
        << terminal.output();
    EXPECT_EQ(stopLine.rfind("Records 1 to " + std::to_string(c.exchanged) + " of " +
                                 std::to_string(kRecords) + " exchanged",
                             0),
              0u)
        << stopLine;
  }
  TheRunState().reset();
}

std::string FieldOf(const std::string& file, const DbfBuilder& layout, uint32_t n) {
  std::string value = file.substr(layout.recordOffset(n) + 1, kWidth);
  return value.erase(value.find_last_not_of(' ') + 1);
}

TEST(CancelCheck, TheCancelReportFindsEveryRecordLeftInTheFile) {
  ResetProcessState();
  TempDir dir;
  FaultFileSystem files(platform::NativeFileSystem());  // lets ReadFileBytes read the held table
  platform::ScopedFileSystem filesInstalled(files);
  const uint32_t perWindow = RecordWindow::kBytes / (kWidth + 1);
  const uint32_t records = 2 * perWindow;
  const uint32_t current = perWindow + 50;  // held back with the records before it
  DbfBuilder table("V C " + std::to_string(kWidth));
  for (uint32_t n = 1; n <= records; ++n) table.record({"r" + std::to_string(n)});
  table.writeTo(dir.at("zo.dbf"));

  ProcFrame frame("MAIN", "VESKARO");
  ops::DBUSEAREA(Value::Logical(false), std::nullopt, Value::Text(dir.at("zo.dbf")), std::nullopt,
                 std::nullopt, Value::Logical(false), std::nullopt);
  ops::DBGOTOP();
  for (uint32_t n = 1; n < current; ++n) {
    StoreField("V", Value::Text("x" + std::to_string(n)));
    ops::DBSKIP();
  }
  StoreField("V", Value::Text("x" + std::to_string(current)));

  std::string report;
  std::string seen;
  WatchedOutput output([&](std::string_view bytes) {
    report += bytes;
    seen = ReadFileBytes(dir.at("zo.dbf"));
  });
  {
    platform::ScopedTerminal guard(output);
    TheRunState().setPendingBreak();
    CancelCheck();
  }
  EXPECT_TRUE(TheRunState().quitRequested());
  EXPECT_NE(report.find("Cancelled at: MAIN"), std::string::npos);
  ASSERT_EQ(seen.size(), table.bytes().size());
  EXPECT_EQ(FieldOf(seen, table, 1), "x1");
  EXPECT_EQ(FieldOf(seen, table, current - 1), "x" + std::to_string(current - 1));
  EXPECT_EQ(FieldOf(seen, table, current), "r" + std::to_string(current));

  // Shutdown then writes the stores already made in the current record.
  TheRunState().clearQuit();
  CloseAllWorkAreas();
  const std::string after = ReadFileBytes(dir.at("zo.dbf"));
  EXPECT_EQ(FieldOf(after, table, current), "x" + std::to_string(current));
  EXPECT_EQ(FieldOf(after, table, current + 1), "r" + std::to_string(current + 1));
  TheRunState().reset();
}

}  // namespace
}  // namespace vk
