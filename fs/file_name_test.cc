/*
 * Tests of the file-name functions, mostly as tables of input and expected output.
 * ConvertFileNameTest sets the four name settings for each case through Apply and restores the
 * defaults after each test. SplitFileName and MergeFileName read no settings and run without a
 * fixture. The last test checks that merging the split parts of a name gives the name back, for
 * names of several shapes.
 */
#include "fs/file_name.h"

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace vk {
namespace {

// The four settings ConvertFileName reads, gathered in one value that a table case can carry.
struct NameSettings {
  int32_t fileCase;
  int32_t dirCase;
  bool trim;
  char separator;
};
constexpr NameSettings kDefaults{0, 0, false, '\\'};
// Both parts lower-cased, trimming on and the backslash as separator; the cases that use it are
// labelled "tool".
constexpr NameSettings kToolSettings{1, 1, true, '\\'};

class ConvertFileNameTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetSettings(); }

  static void Apply(const NameSettings& s) {
    // ResetSettings runs first, so settings not listed here go back to their defaults between
    // cases.
    ResetSettings();
    Settings& settings = TheSettings();
    settings.FileNameCase = s.fileCase;
    settings.DirNameCase = s.dirCase;
    settings.FileNameTrim = s.trim;
    settings.PathSeparator = s.separator;
  }
};

TEST_F(ConvertFileNameTest, AppliesTrimSeparatorAndCaseSettings) {
  struct Case {
    const char* label;
    NameSettings settings;
    bool allowTrim;
    std::string input;
    std::string expected;
  };
  // Trimming removes trailing spaces only but any leading white space, so a trailing tab stays.
  // With the backslash as separator, neither the drive colon nor a slash ends the directory part,
  // so the whole of C:ZO.DBF and of DATA/ZO.DBF gets FileNameCase. With '/' as separator each
  // backslash is replaced first, so a\b/ZO.DBF becomes A/B/zo.dbf.
  const Case cases[] = {
      {"tool: upper name", kToolSettings, true, "ZO.DBF", "zo.dbf"},
      {"tool: drive and dirs", kToolSettings, true, "C:\\DATA\\ZO.DBF", "c:\\data\\zo.dbf"},
      {"tool: surrounding blanks", kToolSettings, true, "  ZO.DBF   ", "zo.dbf"},
      {"tool: trailing tab stays", kToolSettings, true, "ZO.DBF\t", "zo.dbf\t"},
      {"tool: leading white space goes", kToolSettings, true, "\t\r\n ZO.DBF", "zo.dbf"},
      {"tool: blanks only", kToolSettings, true, "   ", ""},
      {"tool: embedded blank kept", kToolSettings, true, "MY ZO.DBF", "my zo.dbf"},
      {"tool: wildcards pass", kToolSettings, true, "Z?*.DBF", "z?*.dbf"},
      {"non-trimming form keeps blanks", kToolSettings, false, "  ZO.DBF ", "  zo.dbf "},
      {"defaults change nothing", kDefaults, true, "  C:\\Data\\Zo.Dbf ", "  C:\\Data\\Zo.Dbf "},
      {"upper name, dir unchanged",
       {2, 0, false, '\\'},
       true,
       "c:\\data\\zo.dbf",
       "c:\\data\\ZO.DBF"},
      {"unknown case value", {5, 5, false, '\\'}, true, "C:\\Data\\Zo.Dbf", "C:\\Data\\Zo.Dbf"},
      {"dir lower, name upper", {2, 1, false, '\\'}, true, "DIR\\sub\\Zo.dbf", "dir\\sub\\ZO.DBF"},
      {"ends with separator: only dir", {2, 1, false, '\\'}, true, "DATA\\", "data\\"},
      {"drive colon is no separator", {1, 2, false, '\\'}, true, "C:ZO.DBF", "c:zo.dbf"},
      {"slash is no separator", {1, 2, false, '\\'}, true, "DATA/ZO.DBF", "data/zo.dbf"},
      {"bytes above 127 untouched", kToolSettings, true, "\x8E\xC4Z\xE9.DBF", "\x8E\xC4z\xE9.dbf"},
      {"slash separator replaces backslash", {1, 2, false, '/'}, true, "a\\b/ZO.DBF", "A/B/zo.dbf"},
      {"empty name", kToolSettings, true, "", ""},
  };
  for (const Case& c : cases) {
    Apply(c.settings);
    EXPECT_EQ(ConvertFileName(c.input, c.allowTrim), c.expected) << c.label;
  }
}

TEST_F(ConvertFileNameTest, LeavesTheCallersTextAlone) {
  Apply(kToolSettings);
  const std::string original = " ZO.DBF ";
  // ConvertFileName works on its own copy, so the argument stays as it was given.
  std::string converted = ConvertFileName(original, true);
  EXPECT_EQ(original, " ZO.DBF ");
  EXPECT_EQ(converted, "zo.dbf");
}

// A copy of FileNameParts' fields, so an expected result can be written as four values with
// std::nullopt for absent parts.
struct Parts {
  std::optional<std::string> path, name, extension, drive;
};

void ExpectParts(const FileNameParts& got, const Parts& want, const std::string& label) {
  EXPECT_EQ(got.path, want.path) << label;
  EXPECT_EQ(got.name, want.name) << label;
  EXPECT_EQ(got.extension, want.extension) << label;
  EXPECT_EQ(got.drive, want.drive) << label;
}

TEST(SplitFileNameTest, TakesNamesApart) {
  const std::nullopt_t none = std::nullopt;
  struct Case {
    std::string input;
    Parts expected;
  };
  // Absent parts are nullopt, not empty strings. The last \, / or : ends the path, and the drive
  // is taken only when the path holds a colon, up to the first one. A dot at the start of the last
  // part (".dbf", ".hidden") gives no extension, while a trailing dot gives the extension ".".
  const Case cases[] = {
      {"", {none, none, none, none}},
      {"zo", {none, "zo", none, none}},
      {"zo.dbf", {none, "zo", ".dbf", none}},
      {"dir/zo.dbf", {"dir/", "zo", ".dbf", none}},
      {"a.b.c", {none, "a.b", ".c", none}},
      {".dbf", {none, ".dbf", none, none}},
      {"zo.", {none, "zo", ".", none}},
      {"C:\\DATA\\ZO.DBF", {"C:\\DATA\\", "ZO", ".DBF", "C:"}},
      {"C:ZO.DBF", {"C:", "ZO", ".DBF", "C:"}},
      {"DATA\\", {"DATA\\", none, none, none}},
      {"dir.x\\zo", {"dir.x\\", "zo", none, none}},
      {"a:b:c\\d", {"a:b:c\\", "d", none, "a:"}},
      {"dir\\.hidden", {"dir\\", ".hidden", none, none}},
  };
  for (const Case& c : cases) {
    ExpectParts(SplitFileName(c.input), c.expected, c.input);
  }
}

TEST(MergeFileNameTest, PutsNamesTogether) {
  const std::nullopt_t none = std::nullopt;
  struct Case {
    const char* label;
    FileNameParts parts;
    std::string expected;
  };
  // A backslash goes between a path and a name or extension unless the path already ends in \, /
  // or :. A path alone gets none. One leading \, / or : of the name is dropped, a dot is added
  // before an extension that lacks one, and drive is never used.
  const Case cases[] = {
      {"nothing", {none, none, none, none}, ""},
      {"name and extension", {none, "zo", ".dbf", none}, "zo.dbf"},
      {"extension without dot", {none, "zo", "dbf", none}, "zo.dbf"},
      {"empty extension", {none, "zo", "", none}, "zo"},
      {"path without separator", {"data", "zo", none, none}, "data\\zo"},
      {"path with slash", {"data/", "zo", ".dbf", none}, "data/zo.dbf"},
      {"path with drive colon", {"C:", "zo", none, none}, "C:zo"},
      {"name's leading separator dropped", {"data\\", "\\zo", ".dbf", none}, "data\\zo.dbf"},
      {"name's leading colon dropped", {none, ":zo", none, none}, "zo"},
      {"path only gets no separator", {"data", none, none, none}, "data"},
      {"path and extension", {"data", none, ".dbf", none}, "data\\.dbf"},
      {"drive is not used", {none, "zo", none, "C:"}, "zo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeFileName(c.parts), c.expected) << c.label;
  }
}

TEST(MergeFileNameTest, CutsTheResultAt254Characters) {
  const std::string p253(253, 'p');
  struct Case {
    const char* label;
    FileNameParts parts;
    std::string expected;
  };
  // Each piece is appended only up to 254 characters in all, so the cut can fall in the path, in
  // the name, or before the added separator or dot. In "long name", "dir" plus the added backslash
  // take 4 characters, which leaves 250 for the name and none for ".dbf".
  const Case cases[] = {
      {"long path", {std::string(300, 'p'), "zo", ".dbf", std::nullopt}, std::string(254, 'p')},
      {"long name",
       {"dir", std::string(300, 'n'), ".dbf", std::nullopt},
       "dir\\" + std::string(250, 'n')},
      {"separator at the limit", {p253 + "p", "zo", std::nullopt, std::nullopt}, p253 + "p"},
      {"extension cut", {p253, std::nullopt, ".dbf", std::nullopt}, p253 + "\\"},
      {"dot at the limit", {p253 + "\\", "", "dbf", std::nullopt}, p253 + "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeFileName(c.parts), c.expected) << c.label;
  }
}

TEST(SplitMergeTest, MergingTheSplitPartsGivesTheNameBack) {
  // Names with a drive, with slashes, with several dots, with a leading dot, with a bare drive
  // colon and with a trailing separator all survive the round trip.
  for (const char* name : {"zo.dbf", "C:\\DATA\\ZO.DBF", "dir/sub/a.b.c", ".dbf", "C:ZO", "x\\"}) {
    EXPECT_EQ(MergeFileName(SplitFileName(name)), name);
  }
}

}  // namespace
}  // namespace vk
