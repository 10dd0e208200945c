#include "app/table_argument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/temp_dir.h"

namespace vk {
namespace {

// In a directory that holds the directory B and the file notes; on a system
// whose names tell the case of letters apart and whose separator is "/".
TEST(TableArgumentTest, RefusesWhatNamesATableOrADirectoryAndSaysWhereToRun) {
  TempDir dir(TempDir::Enter::Yes);
  dir.makeDir("B");
  dir.writeFile("notes", "");
  const std::string works = "veskaro: works on zo.dbf in the current directory";
  struct Case {
    const char* argument;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      // The table itself, and words the run ignores.
      {"zo.dbf", std::nullopt},
      {"./zo.dbf", std::nullopt},
      {".//./zo.dbf", std::nullopt},
      {"help", std::nullopt},
      {"notes", std::nullopt},
      {"C", std::nullopt},
      {"*", std::nullopt},
      {"", std::nullopt},
      // Another table, or this one by another way.
      {"../B/zo.dbf", works + "; to use ../B/zo.dbf, run veskaro in ../B"},
      {"/data/zo.dbt", works + "; to use /data/zo.dbt, run veskaro in /data"},
      {"/zo.dbf", works + "; to use /zo.dbf, run veskaro in /"},
      {"B//zo.dbf", works + "; to use B//zo.dbf, run veskaro in B"},
      {"x/../zo.dbf", works + "; to use x/../zo.dbf, run veskaro in x/.."},
      {"zo.dbt", works + "; run veskaro without zo.dbt"},
      {"./zo.dbt", works + "; run veskaro without ./zo.dbt"},
      {"ZO.DBF", works + "; to use ZO.DBF, name it zo.dbf"},
      {"cars.DBF", works + "; to use cars.DBF, name it zo.dbf"},
      {"../B/cars.dbf", works + "; to use ../B/cars.dbf, name it zo.dbf and run veskaro in ../B"},
      // A directory.
      {"B", works + "; to use the table in B, run veskaro in B"},
      {"../B/", works + "; to use the table in ../B, run veskaro in ../B"},
      {".", works + "; run veskaro without ."},
      {"./", works + "; run veskaro without ./"},
      // Any other path.
      {"/version", works + " and takes no path: /version"},
      {"./notes", works + " and takes no path: ./notes"},
      {"a\\b", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefuseTableArgument(c.argument), c.refusal) << c.argument;
  }
}

}  // namespace
}  // namespace vk
