// A second run of the tool on a table that is already held: its open fails
// quietly (the file is in use), the first table statement then finds no table
// ("Workarea not in use", raised by DBGOTOP), and the table is not changed.
// Without a terminal that error ends the run: exit code 1 and error.log.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "fs/file_access.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"
#include "tests/reliability/long_table.h"
#include "tests/e2e/tool_process.h"

namespace vk {
namespace {

void ExpectRefusedSecondRun(const TempDir& dir) {
  const std::string before = dir.readFile("zo.dbf");
  const e2e::ToolRun second = e2e::RunTool(dir.path());
  EXPECT_EQ(second.exitCode, 1);
  const std::string log = dir.readFile("error.log");
  EXPECT_NE(log.find("Workarea not in use"), std::string::npos) << log;
  EXPECT_NE(log.find("DBGOTOP"), std::string::npos) << log;
  EXPECT_EQ(log.find("Open error"), std::string::npos) << "the open failed quietly";
  EXPECT_EQ(dir.readFile("zo.dbf"), before);
}

TEST(SecondRun, ATableHeldThroughTheFileLayerIsLeftAlone) {
  TempDir dir;
  DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"k", "a", "t"}).writeTo(dir.at("zo.dbf"));
  const FileHandle held = FileOpen(dir.at("zo.dbf"), kOpenReadWrite | kShareExclusive);
  ASSERT_NE(held, kNoFile);
  ExpectRefusedSecondRun(dir);
  FileClose(held);
}

TEST(SecondRun, ATableInTheMiddleOfAnotherRunIsLeftAloneAndTheFirstRunEndsWell) {
  const LongTable table(20000);
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  ToolProcess first(dir.path());
  ASSERT_TRUE(table.WaitForFirstExchange(dir.at("zo.dbf")));
  first.signal(SIGSTOP);
  ExpectRefusedSecondRun(dir);
  first.signal(SIGCONT);

  const e2e::ToolRun run = first.wait();
  EXPECT_EQ(run.exitCode, 0);
  uint32_t exchanged = 0;
  EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
  EXPECT_EQ(exchanged, table.records()) << "every record exchanged exactly once";
}

}  // namespace
}  // namespace vk
