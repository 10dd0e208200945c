// Arguments that look like options never start the exchange: --help and
// --version print and end, any other "-" argument is refused. Each case runs
// beside a table whose AUTO holds a value (a run would lose it) and in an
// empty directory (a run would write error.log). Other arguments are left
// to the run (the swap tests) unless they name a table or a directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

using e2e::RunTool;

const DbfBuilder kTable =
    DbfBuilder("KOMU C 5, AUTO C 5, TRASA C 5").record({"komu", "auto", "trasa"});

std::vector<std::string> NamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(OptionsRunTest, OptionsPrintOrAreRefusedAndTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string outStart;  // what standard output starts with
    std::string err;
  };
  const std::string refusedTail = "' (veskaro takes no options; see 'veskaro --help')\n";
  const Case cases[] = {
      {{"--help"}, 0, "Usage: veskaro [//SWITCH]...\nExchanges the fields KOMU and TRASA", ""},
      {{"//NOALERT", "--help", "extra"}, 0, "Usage: veskaro", ""},
      {{"--version"}, 0, "veskaro " VESKARO_VERSION "\n", ""},
      {{"-n"}, 2, "", "veskaro: unknown option '-n" + refusedTail},
      {{"--dry-run"}, 2, "", "veskaro: unknown option '--dry-run" + refusedTail},
      {{"-h"}, 2, "", "veskaro: unknown option '-h" + refusedTail},
      {{"-"}, 2, "", "veskaro: unknown option '-" + refusedTail},
      {{"--help", "--force"}, 2, "", "veskaro: unknown option '--force" + refusedTail},
      {{"extra", "--Version"}, 2, "", "veskaro: unknown option '--Version" + refusedTail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    TempDir withTable;
    kTable.writeTo(withTable.at("zo.dbf"));
    const e2e::ToolRun run = RunTool(withTable.path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    const std::string outStart = e2e::TextLines(c.outStart);
    EXPECT_EQ(run.out.substr(0, outStart.size()), outStart);
    if (c.outStart.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, e2e::TextLines(c.err));
    EXPECT_EQ(withTable.readFile("zo.dbf"), kTable.bytes());
    EXPECT_EQ(NamesIn(withTable.path()), std::vector<std::string>{"zo.dbf"});

    TempDir empty;
    EXPECT_EQ(RunTool(empty.path(), c.args).exitCode, c.exitCode);
    EXPECT_EQ(NamesIn(empty.path()), std::vector<std::string>{});
  }
}

// An argument that names a table or a directory is refused before anything
// is opened: the user meant another table than the one the run would change.
// Run in A beside B, each with its table.
TEST(OptionsRunTest, ATablePathIsRefusedAndTouchesNothing) {
  const std::string works = "veskaro: works on zo.dbf in the current directory";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"../B/zo.dbf"}, works + "; to use ../B/zo.dbf, run veskaro in ../B"},
      {{"//NOALERT", "../B/zo.dbf", "--help"}, works + "; to use ../B/zo.dbf, run veskaro in ../B"},
      {{"../B"}, works + "; to use the table in ../B, run veskaro in ../B"},
      {{"zo.dbt"}, works + "; run veskaro without zo.dbt"},
      {{"cars.dbf"}, works + "; to use cars.dbf, name it zo.dbf"},
      {{"/version"}, works + " and takes no path: /version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    TempDir root;
    root.makeDir("A");
    root.makeDir("B");
    kTable.writeTo(root.at("A/zo.dbf"));
    kTable.writeTo(root.at("B/zo.dbf"));
    const e2e::ToolRun run = RunTool(root.at("A"), c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, e2e::TextLines(c.err + "\n"));
    for (const char* place : {"A", "B"}) {
      EXPECT_EQ(root.readFile(std::string(place) + "/zo.dbf"), kTable.bytes()) << place;
      EXPECT_EQ(NamesIn(root.at(place)), std::vector<std::string>{"zo.dbf"}) << place;
    }
  }
}

}  // namespace
}  // namespace vk
