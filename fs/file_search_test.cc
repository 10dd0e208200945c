/*
 * Tests the file layer's existence checks and search over a fixed tree in a fresh temporary
 * directory: FileExists and DirectoryExists on plain names, wildcards and trimmed names, then
 * FileSearch's order through Default and the search list, FileSearchOpen and FileCreateInDefault.
 * Each test starts from reset settings and a cleared file layer state, and TearDown resets the
 * settings again so values a test sets do not reach the next test. The existence checks are run
 * right after a failed open, which shows that they leave both error codes at zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/file_access.h"
#include "fs/file_layer_state.h"
#include "settings/settings.h"
#include "testing/temp_dir.h"

namespace vk {
namespace {

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    TheFileLayerState() = {};
    // The tree is written with '/', while the file layer is given the same names with '\\', as in
    // "sub\\inner.dbf".
    for (const char* name : {"a.dbf", "sub/inner.dbf", "mixed2"}) dir_.writeFile(name, name);
    // mixed1 is a directory and mixed2 a file, so "mixed?" matches one of each; onlydir1 and
    // onlydir2 are both directories, so "onlydir*" matches no file.
    for (const char* name : {"dirx", "mixed1", "onlydir1", "onlydir2"}) dir_.makeDir(name);
  }
  void TearDown() override { ResetSettings(); }

  // Leaves codes behind, so each test can show that an existence test clears them.
  static void FailSomething() { ASSERT_EQ(FileOpen("missing.dbf", 0), kNoFile); }

  // A member, so it is built before SetUp runs and SetUp's files land in it.
  TempDir dir_{TempDir::Enter::Yes};
};

TEST_F(FileSearchTest, FileExistsAnswersForFilesOnlyAndClearsTheCodes) {
  struct Case {
    const char* name;
    bool exists;
  };
  // A directory never counts, with or without a trailing separator, while a wildcard counts once
  // any file matches: "a.db?" matches a.dbf, but "onlydir*" matches only directories.
  const Case cases[] = {
      {"a.dbf", true},       {"sub\\inner.dbf", true}, {"missing.dbf", false},
      {"nodir\\a.dbf", false}, {"dirx", false},        {"dirx\\", false},
      {"sub\\", false},      {"", false},              {"*.dbf", true},
      {"mixed?", true},      {"onlydir*", false},      {"a.db?", true},
      {"*.none", false},     {"nodir\\*", false},
  };
  for (const Case& c : cases) {
    // Leaves both codes set before every case, so the zero checks below show that this very call
    // cleared them.
    FailSomething();
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(LastFileError(), 0) << c.name;
    EXPECT_EQ(LastOsError(), 0) << c.name;
  }
}

TEST_F(FileSearchTest, DirectoryExistsAnswersForDirectories) {
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"dirx", true},   {"missing\\", false}, {"sub", true},     {"a.dbf", false},
      {"", false},      {"missing", false}, {"nodir\\x", false}, {"onlydir*", true},
      {"mixed?", true},  // the first entry that matches is the directory mixed1
  };
  for (const Case& c : cases) {
    FailSomething();
    EXPECT_EQ(DirectoryExists(c.name), c.exists) << c.name;
    EXPECT_EQ(LastFileError(), 0) << c.name;
    EXPECT_EQ(LastOsError(), 0) << c.name;
  }
}

// With FileNameTrim on, FileExists drops the spaces around "  a.dbf  ", but DirectoryExists takes
// "  dirx" as given and finds nothing.
TEST_F(FileSearchTest, OnlyFileExistsTrimsTheName) {
  TheSettings().FileNameTrim = true;
  EXPECT_TRUE(FileExists("  a.dbf  "));
  EXPECT_FALSE(DirectoryExists("  dirx"));
  EXPECT_TRUE(DirectoryExists("dirx"));
}

TEST_F(FileSearchTest, SearchesDefaultThenEachPathEntry) {
  dir_.writeFile("def/both.dbf", "def");
  dir_.writeFile("p1/both.dbf", "p1");
  dir_.writeFile("p1/first.dbf", "p1");
  dir_.writeFile("first.dbf", "current");
  dir_.writeFile("p2/last.dbf", "p2");
  dir_.writeFile("def/only.dbf", "def");
  dir_.writeFile("here.dbf", "current");
  struct Case {
    const char* what;
    std::string defaultDir;
    std::vector<std::string> path;
    const char* name;
    bool found;
    const char* resolved;
  };
  // Entries with and without a trailing separator give the same single separator: "p2\\" yields
  // "p2\\last.dbf", and Default "def\\" does the same.
  const std::vector<std::string> searchList = {"p1", "", "p2\\"};
  // Traced: both.dbf lies in def and in p1, and Default is tried first, so "def\\both.dbf" wins. A
  // name that is not found comes back joined to Default, and a name with a directory part is tried
  // only as given.
  const Case cases[] = {
      {"Default first", "def", searchList, "both.dbf", true, "def\\both.dbf"},
      {"then the list in order", "def", searchList, "first.dbf", true, "p1\\first.dbf"},
      {"an empty entry is the current directory", "def", searchList, "here.dbf", true,
       "here.dbf"},
      {"the last entry", "def\\", searchList, "last.dbf", true, "p2\\last.dbf"},
      {"not found: Default and the name", "def", searchList, "none.dbf", false,
       "def\\none.dbf"},
      {"empty Default is the current directory", "", searchList, "first.dbf", true,
       "first.dbf"},
      {"empty Default, not found", "", searchList, "none.dbf", false, "none.dbf"},
      {"no list", "", {}, "last.dbf", false, "last.dbf"},
      {"a directory part is never searched", "def", searchList, "p1\\only.dbf", false,
       "p1\\only.dbf"},
      {"a directory part that holds the file", "def", searchList, "p2\\last.dbf", true,
       "p2\\last.dbf"},
  };
  for (const Case& c : cases) {
    TheSettings().Default = c.defaultDir;
    TheSettings().searchList = c.path;
    const FileSearchResult result = FileSearch(c.name);
    EXPECT_EQ(result.found, c.found) << c.what;
    EXPECT_EQ(result.name, c.resolved) << c.what;
    EXPECT_EQ(LastOsError(), 0) << c.what;
  }
}

TEST_F(FileSearchTest, SearchOpenOpensWhatTheSearchFound) {
  dir_.writeFile("p1/t.dbf", "from p1");
  TheSettings().searchList = {"p1"};
  const FileHandle found = FileSearchOpen("t.dbf", kOpenRead);
  ASSERT_NE(found, kNoFile);
  // "from p1" is exactly 7 bytes, so a full read returns the whole file.
  char buffer[7];
  EXPECT_EQ(FileRead(found, buffer, 7), 7);
  EXPECT_EQ(std::string(buffer, 7), "from p1");

  EXPECT_EQ(FileSearchOpen("nowhere.dbf", kOpenRead), kNoFile);
  // Code 2 comes from the open of the unresolved name after the search failed.
  EXPECT_EQ(LastFileError(), 2) << "the open's code, not the search's";
}

// A bare name goes into Default, a name with a directory part is used as given, and an empty
// Default means the current directory.
TEST_F(FileSearchTest, CreateInDefaultPutsBareNamesIntoTheDefaultDirectory) {
  dir_.makeDir("def");
  TheSettings().Default = "def";
  ASSERT_NE(FileCreateInDefault("new.log", kAttrNormal), kNoFile);
  EXPECT_TRUE(FileExists("def\\new.log"));
  ASSERT_NE(FileCreateInDefault("sub\\given.log", kAttrNormal), kNoFile);
  EXPECT_TRUE(FileExists("sub\\given.log"));
  TheSettings().Default = "";
  ASSERT_NE(FileCreateInDefault("here.log", kAttrNormal), kNoFile);
  EXPECT_TRUE(FileExists("here.log"));
}

}  // namespace
}  // namespace vk
