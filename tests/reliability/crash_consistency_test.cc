// A run killed outright (SIGKILL: no handler, no shutdown) at many points of
// a long table. The tool keeps no journal, so what it leaves is a partly
// exchanged table; this shows that it is never worse than that.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "testing/temp_dir.h"
#include "tests/reliability/long_table.h"
#include "tests/reliability/tool_process.h"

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

}  // namespace
}  // namespace vk
