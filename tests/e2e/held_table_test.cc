// A run on a table that another program holds open for writing: its open
// fails quietly (the file is in use), the first table statement then finds no
// table ("Workarea not in use", raised by DBGOTOP), and the table is not
// changed. Without a terminal that error ends the run: exit code 1 and
// error.log. The holder opens the table through the file layer, so on Windows
// it is the system's own sharing that keeps the run out.
#include <gtest/gtest.h>

#include <string>

#include "fs/file_access.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

TEST(HeldTableRun, ATableAnotherProgramHoldsIsLeftAlone) {
  const struct {
    const char* holder;
    uint16_t share;
  } cases[] = {
      {"as a run holds it (exclusive)", kShareExclusive},
      {"denying others writing", kShareDenyWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    TempDir dir;
    DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"k", "a", "t"}).writeTo(dir.at("zo.dbf"));
    const std::string before = dir.readFile("zo.dbf");
    const FileHandle held = FileOpen(dir.at("zo.dbf"), kOpenReadWrite | c.share);
    ASSERT_NE(held, kNoFile);

    const e2e::ToolRun run = e2e::RunTool(dir.path());
    FileClose(held);

    EXPECT_EQ(run.exitCode, 1);
    const std::string log = dir.readFile("error.log");
    EXPECT_NE(log.find("Workarea not in use"), std::string::npos) << log;
    EXPECT_NE(log.find("DBGOTOP"), std::string::npos) << log;
    EXPECT_EQ(log.find("Open error"), std::string::npos) << "the open failed quietly";
    EXPECT_EQ(dir.readFile("zo.dbf"), before);
  }
}

}  // namespace
}  // namespace vk
