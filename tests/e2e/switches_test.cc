// Process switches of the real binary: where INFO and BUILD write, and that
// the exchange runs whatever switches are given.
#include <gtest/gtest.h>

#include <string>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

using e2e::RunTool;

// INFO goes to standard error by default; a bare STDERR or STDERR:0 moves it to standard output,
// STDERR:2 keeps it on standard error, and switches match in either case and any order.
TEST(SwitchesRunTest, InfoAndBuildGoToTheErrorOutputTheStderrSwitchChooses) {
  struct Case {
    std::vector<std::string> args;
    bool onStandardError;  // else on standard output
    bool build;
  };
  const Case cases[] = {
      {{"//INFO"}, true, false},
      {{"//info", "//build"}, true, true},
      {{"//INFO", "//STDERR"}, false, false},
      {{"//STDERR:0", "//BUILD", "//INFO"}, false, true},
      {{"//STDERR:2", "//INFO"}, true, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"a", "b", "c"}).writeTo(dir.at("zo.dbf"));
    const e2e::ToolRun run = RunTool(dir.path(), c.args);
    // Picking both streams per case lets the test require that the stream not chosen stays empty.
    const std::string& written = c.onStandardError ? run.err : run.out;
    const std::string& other = c.onStandardError ? run.out : run.err;
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(other, "");
    // rfind from position 0 is a prefix test; CR LF is expected on every system, unlike TextLines,
    // so these lines carry their own line ends.
    EXPECT_EQ(written.rfind("Console: no terminal, no screen\r\nveskaro ", 0), 0u) << written;
    EXPECT_NE(written.find("\r\nOperating system: " + e2e::ToolSystem() + " "), std::string::npos);
    // The build date appears exactly when BUILD is among the switches.
    EXPECT_EQ(written.find("Build date: ") != std::string::npos, c.build);
    // Whatever the switches, the exchange still runs: KOMU and TRASA trade values and AUTO is
    // blanked.
    EXPECT_EQ(dir.readFile("zo.dbf"),
              DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"c", "", "a"}).bytes());
  }
}

TEST(SwitchesRunTest, NormalRunWritesNothingAnywhere) {
  TempDir dir;
  DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"a", "b", "c"}).writeTo(dir.at("zo.dbf"));
  // Switches that print nothing themselves must leave both streams empty.
  const e2e::ToolRun run = RunTool(dir.path(), {"//NOALERT", "//NOMOUSE"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vk
