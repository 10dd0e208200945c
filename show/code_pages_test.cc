// The code page tables and language drivers against independent sources:
// Python's codecs for the characters of every upper byte, and python3-dbf's
// table of language drivers.
#include "show/code_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "testing/python_oracle.h"

namespace vk::show {
namespace {

constexpr int kKnown[] = {437, 850, 852, 857, 865, 866, 1250, 1251, 1252};

TEST(CodePages, UpperBytesAreTheCharactersPythonsCodecsGive) {
  if (!PythonHasModules("codecs")) GTEST_SKIP() << "no Python";
  std::string script =
      "import sys\n"
      "for page in [";
  for (const int page : kKnown) script += std::to_string(page) + ",";
  script +=
      "]:\n"
      "    text = bytes(range(0x80, 0x100)).decode('cp%d' % page, errors='replace')\n"
      "    sys.stdout.buffer.write(b'%d ' % page + text.encode('utf-8') + b'\\n')\n";
  const std::optional<std::string> oracle = RunPython(script);
  ASSERT_TRUE(oracle);
  std::string upper;
  for (int byte = 0x80; byte <= 0xFF; ++byte) upper += static_cast<char>(byte);
  std::string ours;
  for (const int page : kKnown) {
    ours += std::to_string(page) + " " + CodePageToUtf8(page, upper) + "\n";
  }
  EXPECT_EQ(ours, *oracle);
}

TEST(CodePages, LanguageDriversAgreeWithPythonDbf) {
  if (!PythonHasModules("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  const std::optional<std::string> oracle = RunPython(
      "import dbf\n"
      "for driver, (codec, _) in sorted(dbf.code_pages.items()):\n"
      "    print(driver, codec)\n");
  ASSERT_TRUE(oracle);
  std::map<int, std::string> theirs;
  std::istringstream lines(*oracle);
  int driver = 0;
  std::string codec;
  while (lines >> driver >> codec) theirs[driver] = codec;
  ASSERT_FALSE(theirs.empty()) << *oracle;

  for (int id = 0; id <= 0xFF; ++id) {
    const std::optional<int> ours = CodePageOfDriver(static_cast<uint8_t>(id));
    const auto their = theirs.find(id);
    SCOPED_TRACE(id);
    if (their == theirs.end()) continue;  // a driver python3-dbf does not list
    const std::string& name = their->second;
    const bool known =
        name.starts_with("cp") && IsKnownCodePage(std::atoi(name.c_str() + 2));
    if (known) {
      EXPECT_EQ(ours, std::atoi(name.c_str() + 2)) << name;
    } else {
      EXPECT_EQ(ours, std::nullopt) << name;
    }
  }
}

TEST(CodePages, TheChoiceAndWhyTheListingSays) {
  struct Case {
    std::optional<int> asked;
    std::optional<CodePageFile> file;
    uint8_t driver;
    int codePage;
    std::string reason;
  };
  const CodePageFile utf8{"zo.cpg", "UTF-8\r\n"};
  const CodePageFile unknown{"ZO.CPG", "ISO-8859-2"};
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0x00, 437, "no language driver"},
      {std::nullopt, std::nullopt, 0x64, 852, "language driver 0x64"},
      {std::nullopt, std::nullopt, 0x87, 852, "language driver 0x87"},
      {std::nullopt, std::nullopt, 0xC9, 1251, "language driver 0xC9"},
      {std::nullopt, std::nullopt, 0x7B, 437, "language driver 0x7B not known"},
      {1250, std::nullopt, 0x64, 1250, "--codepage"},
      {437, std::nullopt, 0x00, 437, "--codepage"},
      // A code page file beside the table names the page better than the
      // driver byte, which GIS programs leave 0 or set to their ANSI page.
      {std::nullopt, utf8, 0x57, kUtf8CodePage, "zo.cpg"},
      {1252, utf8, 0x00, 1252, "--codepage"},
      {std::nullopt, unknown, 0x64, 852, "language driver 0x64; ZO.CPG names no known code page"},
      {std::nullopt, unknown, 0x00, 437, "no language driver; ZO.CPG names no known code page"},
  };
  for (const Case& c : cases) {
    const CodePageChoice choice = ChooseCodePage(c.asked, c.file, c.driver);
    EXPECT_EQ(choice.codePage, c.codePage) << c.reason;
    EXPECT_EQ(choice.reason, c.reason);
  }
}

TEST(CodePages, NamesAsUsersAndOtherProgramsWriteThem) {
  const std::pair<std::string_view, std::optional<int>> cases[] = {
      {"1250", 1250},         {"CP1252", 1252},       {"ANSI 1251", 1251},
      {"ansi_1250", 1250},    {"Windows-1252", 1252}, {"IBM850", 850},
      {"cp866", 866},         {" 852 \r\n", 852},     {"UTF-8", kUtf8CodePage},
      {"utf8\n", kUtf8CodePage}, {"65001", kUtf8CodePage},
      {"", std::nullopt},     {"1253", std::nullopt}, {"ISO-8859-2", std::nullopt},
      {"CP", std::nullopt},   {"12a0", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const auto& [name, codePage] : cases) EXPECT_EQ(ParseCodePage(name), codePage) << name;
}

// UTF-8 as Python's strict decoder reads it: a well-formed character passes,
// each byte of an ill-formed one shows as U+FFFD; control characters show as
// the graphics of the other pages (below 0x20) or U+FFFD (0x80 to 0x9F), so
// that no text can drive the terminal.
TEST(CodePages, Utf8TextShowsWithoutAnythingThatDrivesTheTerminal) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"abc", "abc"},
      {"\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC3", "\xEF\xBF\xBD"},                        // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xC2\x9B" "2J", "\xEF\xBF\xBD" "2J"},               // a C1 control (CSI)
      {"\x1B[2J", "\xE2\x86\x90[2J"},                     // ESC as code page 437 shows it
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(CodePageToUtf8(kUtf8CodePage, bytes), shown);
    EXPECT_EQ(ShownLength(kUtf8CodePage, bytes), ShownLength(kUtf8CodePage, shown)) << shown;
  }
}

}  // namespace
}  // namespace vk::show
