// Runs of the tool without a terminal whose table or memo file cannot be
// opened or read: every report names the file and carries the system's code
// of the call that failed, on standard error and in error.log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

using e2e::RunTool;
using e2e::ToolRun;

// The first line of the handler's report on standard error.
std::string MessageLine(const std::string& err) {
  const size_t start = err.find("Error ");
  if (start == std::string::npos) return {};
  return err.substr(start, err.find("\r\n", start) - start);
}

bool LogHas(const TempDir& dir, const std::string& line) {
  return dir.readFile("error.log").find("\r\n" + line + "\r\n") != std::string::npos;
}

// The memo file's open error carries no system code, so that the quiet
// answer to a file in use never applies to it.
TEST(FileReportsRunTest, AMemoFileThatCannotBeOpenedIsNamedWithoutACode) {
  struct Case {
    const char* name;
    bool directory;  // else a file of that name
  } cases[] = {
      {"ZO.DBT", false},  // names reach the system as they are: zo.dbt is not there
      {"zo.dbt", true},   // a directory is no file to open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
        .version(0x83)
        .record({MemoBlock(1), "", ""})
        .writeTo(dir.at("zo.dbf"));
    if (c.directory) {
      dir.makeDir(c.name);
    } else {
      DbtBuilder().nextFree(2).writeTo(dir.at(c.name));
    }
    const std::string table = dir.readFile("zo.dbf");
    const ToolRun run = RunTool(dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(MessageLine(run.err), "Error DBFNTX/1001  Open error: zo.dbt");
    EXPECT_TRUE(LogHas(dir, "Involved File ...: zo.dbt"));
    EXPECT_TRUE(LogHas(dir, "Dos Error Code ..: 0"));
    EXPECT_EQ(dir.readFile("zo.dbf"), table);
  }
}

// The disk fails in the middle of a record far into the table: the read that
// meets the bad spot first returns the bytes before it, the next one fails.
TEST(FileReportsRunTest, AReadFailingInTheMiddleOfTheTableCarriesTheSystemsCode) {
  const std::string fields = "KOMU C 10, AUTO C 10, TRASA C 10";
  DbfBuilder builder(fields);
  for (int n = 0; n < 300; ++n) builder.record({"k" + std::to_string(n), "", "t"});
  TempDir dir;
  builder.writeTo(dir.at("zo.dbf"));
  constexpr int kHeader = 32 + 3 * 32 + 1;
  constexpr int kRecord = 31;
  const std::string badOffset = std::to_string(kHeader + 200 * kRecord + 5);

  // A sanitizer build wants its runtime loaded first; the shim comes before it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = asan != nullptr ? asan : "";
  setenv("ASAN_OPTIONS", (asanOptions + ":verify_asan_link_order=0").c_str(), 1);
  setenv("LD_PRELOAD", VK_IO_FAULT_SHIM, 1);
  setenv("VK_FAIL_READ", "zo.dbf", 1);
  setenv("VK_BAD_OFFSET", badOffset.c_str(), 1);
  const ToolRun run = RunTool(dir.path());
  unsetenv("LD_PRELOAD");
  unsetenv("VK_FAIL_READ");
  unsetenv("VK_BAD_OFFSET");
  setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(MessageLine(run.err), "Error DBFNTX/1010  Read error: zo.dbf (DOS Error 1117)");
  EXPECT_TRUE(LogHas(dir, "Description .....: Read error"));
  EXPECT_TRUE(LogHas(dir, "Involved File ...: zo.dbf"));
  EXPECT_TRUE(LogHas(dir, "Dos Error Code ..: 1117"));
}

}  // namespace
}  // namespace vk
