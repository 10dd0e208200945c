// A second run of the tool on a table that is already held: its open fails
// quietly (the file is in use), the first table statement then finds no table
// ("Workarea not in use", raised by DBGOTOP), and the table is not changed.
// Without a terminal that error ends the run: exit code 1 and error.log. The
// holder may be another run, or another program that locked the whole file
// (a holder that opened it through the file layer: held_table_test.cc).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "testing/dbf_builder.h"
#include "testing/foreign_lock.h"
#include "testing/temp_dir.h"
#include "tests/reliability/long_table.h"
#include "tests/e2e/tool_process.h"

namespace vk {
namespace {

// A run that waits for the holder would outlast the guard and end by SIGALRM.
constexpr unsigned kHangGuardSeconds = 60;

void ExpectRefusedSecondRun(const TempDir& dir) {
  const std::string before = dir.readFile("zo.dbf");
  ToolOptions options;
  options.hangGuardSeconds = kHangGuardSeconds;
  const e2e::ToolRun second = ToolProcess(dir.path(), options).wait();
  EXPECT_EQ(second.signal, 0) << "the run did not end by itself";
  EXPECT_EQ(second.exitCode, 1);
  const std::string log = dir.readFile("error.log");
  EXPECT_NE(log.find("Workarea not in use"), std::string::npos) << log;
  EXPECT_NE(log.find("DBGOTOP"), std::string::npos) << log;
  EXPECT_EQ(log.find("Open error"), std::string::npos) << "the open failed quietly";
  EXPECT_EQ(dir.readFile("zo.dbf"), before);
}

// A program that locks the whole file knows nothing of the tool's sharing;
// its lock keeps the tool out all the same, without a wait for its end.
TEST(SecondRun, ATableThatAnotherProgramLocksWholeIsLeftAlone) {
  for (const ForeignLock::Kind kind : {ForeignLock::Kind::Exclusive, ForeignLock::Kind::Shared}) {
    SCOPED_TRACE(kind == ForeignLock::Kind::Shared ? "shared lock" : "exclusive lock");
    TempDir dir;
    DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"k", "a", "t"}).writeTo(dir.at("zo.dbf"));
    const ForeignLock lock(dir.at("zo.dbf"), kind);
    ASSERT_TRUE(lock.held());
    ExpectRefusedSecondRun(dir);
  }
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
