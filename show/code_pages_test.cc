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
    uint8_t driver;
    int codePage;
    std::string reason;
  };
  const Case cases[] = {
      {std::nullopt, 0x00, 437, "no language driver"},
      {std::nullopt, 0x64, 852, "language driver 0x64"},
      {std::nullopt, 0x87, 852, "language driver 0x87"},
      {std::nullopt, 0xC9, 1251, "language driver 0xC9"},
      {std::nullopt, 0x7B, 437, "language driver 0x7B not known"},
      {1250, 0x64, 1250, "--codepage"},
      {437, 0x00, 437, "--codepage"},
  };
  for (const Case& c : cases) {
    const CodePageChoice choice = ChooseCodePage(c.asked, c.driver);
    EXPECT_EQ(choice.codePage, c.codePage) << c.reason;
    EXPECT_EQ(choice.reason, c.reason);
  }
}

}  // namespace
}  // namespace vk::show
