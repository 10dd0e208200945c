// A tool started with standard input, output or error closed must not take a
// file it opens for a standard stream, nor send its error output through a
// handle that the STDERR switch names but that is not open: text meant for
// the error output would otherwise land in the table, which gets the lowest
// free handle. The cancel report goes to the error output while the table is
// open, so a cancel in the middle of a run shows it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "tests/reliability/long_table.h"
#include "tests/e2e/tool_process.h"

namespace vk {
namespace {

struct StreamCase {
  const char* name;
  std::vector<int> closed;
  std::vector<std::string> args;
};

TEST(StandardStreams, ACancelledRunWithClosedStreamsLeavesTheTableWhole) {
  // Long enough that the signal always lands while the run is still going,
  // even on a loaded machine and in a sanitizer build.
  const LongTable table(400000);
  const StreamCase cases[] = {
      {"all open", {}, {}},
      {"input closed", {0}, {}},
      {"output closed", {1}, {}},
      {"error closed", {2}, {}},
      {"all closed", {0, 1, 2}, {}},
      // Descriptor 3 is the table's: the report stays on standard error.
      {"error output switched to a handle not open", {}, {"//STDERR:3"}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    ToolOptions options;
    options.closedStreams = c.closed;
    options.args = c.args;
    ToolProcess tool(dir.path(), options);
    ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
    tool.signal(SIGTERM);  // the pending break: the run stops at its next cancel check
    const e2e::ToolRun run = tool.wait();

    EXPECT_EQ(run.exitCode, 143);
    uint32_t exchanged = 0;
    EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
    EXPECT_LT(exchanged, table.records()) << "the run was not cancelled";
    const bool errorOpen = c.closed.empty() || c.closed == std::vector<int>{0};
    if (errorOpen) {
      EXPECT_NE(run.err.find("Cancelled at: MAIN ("), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vk
