// A run killed outright (SIGKILL: no handler, no shutdown) at many points of
// a long table. The tool keeps no journal, so what it leaves is a partly
// exchanged table; this shows that it is never worse than that.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/reliability/long_table.h"
#include "tests/reliability/memo_text.h"
#include "tests/e2e/tool_process.h"

namespace vk {
namespace {

TEST(CrashConsistency, AKilledRunLeavesExchangedRecordsThenUntouchedOnes) {
  const LongTable table(50000);
  // Delays after the first record was written back, chosen to spread the
  // kills over the run; their effect is checked, not their timing.
  const int delaysMs[] = {0, 1, 4, 15, 40, 100, 250, 600};
  for (const int delay : delaysMs) {
    SCOPED_TRACE(delay);
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    ToolProcess tool(dir.path());
    ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    tool.signal(SIGKILL);
    const e2e::ToolRun run = tool.wait();

    uint32_t exchanged = 0;
    EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
    EXPECT_GE(exchanged, 1u);
    // A kill that came after the end finds an exit code 0 and every record exchanged.
    if (run.signal != SIGKILL) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(exchanged, table.records());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.at("error.log"))) << "a killed run writes no log";
  }
}

// Memo fields: KOMU's texts are long (appended when copied into AUTO),
// TRASA's short (rewritten in place over KOMU's block, and KOMU's copy in
// turn over TRASA's when it is short), so every record goes through moments
// where one of its original texts lives only in a block its AUTO names.
class MemoLongTable {
 public:
  explicit MemoLongTable(uint32_t records) : records_(records), layout_(Layout()) {
    DbtBuilder memo;
    for (uint32_t n = 1; n <= records; ++n) {
      const std::string komu = MemoBlock(memo.add(Komu(n)));
      layout_.record({komu, "", MemoBlock(memo.add(Trasa(n)))});
    }
    table_ = layout_.bytes();
    memo_ = memo.bytes();
  }

  const std::string& table() const { return table_; }
  const std::string& memo() const { return memo_; }

  // Waits until the tool has appended its first text, so that it is in its
  // loop (a record whose texts go back in place keeps its bytes).
  bool WaitForFirstAppend(const std::string& memoPath) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (std::filesystem::file_size(memoPath) > memo_.size()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }

  // Exchanged records, at most one record in between that still names both
  // of its original texts in some of its fields, untouched records.
  std::string Check(const std::string& table, const std::string& memo) const {
    uint32_t n = 1;
    while (n <= records_ && Texts(table, memo, n) == Exchanged(n)) ++n;
    if (n <= records_ && Texts(table, memo, n) != Untouched(n)) {
      const std::string named = "|" + Texts(table, memo, n) + "|";
      for (const std::string& text : {Komu(n), Trasa(n)}) {
        if (named.find("|" + text + "|") == std::string::npos) {
          return "record " + std::to_string(n) + " lost its text " + text.substr(0, 9);
        }
      }
      ++n;
    }
    for (; n <= records_; ++n) {
      if (Texts(table, memo, n) != Untouched(n)) {
        return "record " + std::to_string(n) + " names other texts after the one in progress";
      }
    }
    return {};
  }

 private:
  static DbfBuilder Layout() { return DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10").version(0x83); }
  static std::string Komu(uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%08u", n);
    // Every other KOMU text is short, so that its copy goes back in place too.
    return std::string(text) + std::string(n % 2 == 0 ? 600 : 20, 'k');
  }
  static std::string Trasa(uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "T%08u", n);
    return text;
  }
  std::string Record(const std::string& table, uint32_t n) const {
    return table.substr(layout_.recordOffset(n), layout_.recordLength());
  }
  // KOMU, AUTO and TRASA texts of record n.
  std::string Texts(const std::string& table, const std::string& memo, uint32_t n) const {
    const std::string record = Record(table, n);
    return MemoText(memo, record.substr(1, 10)) + "|" + MemoText(memo, record.substr(11, 10)) +
           "|" + MemoText(memo, record.substr(21, 10));
  }
  std::string Exchanged(uint32_t n) const { return Trasa(n) + "||" + Komu(n); }
  std::string Untouched(uint32_t n) const { return Komu(n) + "||" + Trasa(n); }

  uint32_t records_;
  DbfBuilder layout_;
  std::string table_;
  std::string memo_;
};

// Kill points drawn at random over the length of a whole run, which one run
// to the end measures first; the seed is in the trace of any failure.
TEST(CrashConsistency, AKilledRunOnMemoFieldsKeepsBothTextsOfTheRecordInProgress) {
  const MemoLongTable table(6000);
  const auto start = [&](const TempDir& dir) {
    WriteFileBytes(dir.at("zo.dbf"), table.table());
    WriteFileBytes(dir.at("zo.dbt"), table.memo());
  };
  std::chrono::microseconds runLength{0};
  {
    TempDir dir;
    start(dir);
    const auto began = std::chrono::steady_clock::now();
    ToolProcess tool(dir.path());
    ASSERT_EQ(tool.wait().exitCode, 0);
    runLength = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - began);
    ASSERT_EQ(table.Check(dir.readFile("zo.dbf"), dir.readFile("zo.dbt")), "");
  }
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> killAt(0, runLength.count());
  for (int kill = 0; kill < 12; ++kill) {
    const std::chrono::microseconds delay(killAt(random));
    SCOPED_TRACE(::testing::Message() << "kill after " << delay.count() << " us");
    TempDir dir;
    start(dir);
    ToolProcess tool(dir.path());
    ASSERT_TRUE(table.WaitForFirstAppend(dir.at("zo.dbt")));
    std::this_thread::sleep_for(delay);
    tool.signal(SIGKILL);
    (void)tool.wait();
    EXPECT_EQ(table.Check(dir.readFile("zo.dbf"), dir.readFile("zo.dbt")), "");
  }
}

}  // namespace
}  // namespace vk
