/*
 * Table-driven checks of each conversion on its own, needing no process state or handler. Each
 * case pairs an input with its expected result and prints its label or input on failure. Together
 * they pin down the edge rules that SET relies on: prefix matching for ON and OFF, truncation and
 * 32-bit clamping for numbers, whole-text keyword matching, the first run of Y letters, and the
 * keeping of empty path entries.
 */
#include "set/setting_conversion.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(SettingConversionTest, LogicalFromValue) {
  struct Case {
    const char* label;
    Value value;
    std::optional<bool> expected;
  };
  // Logical inputs pass through unchanged. Texts are accepted by prefix, but a leading blank, a
  // text shorter than the prefix, an empty text, a number, NIL and a date are all declined.
  const Case cases[] = {
      {"logical true", Value::Logical(true), true},
      {"logical false", Value::Logical(false), false},
      {"ON", Value::Text("ON"), true},
      {"on", Value::Text("on"), true},
      {"oN and more", Value::Text("oNwards"), true},
      {"OFF", Value::Text("OFF"), false},
      {"Off and more", Value::Text("Offset"), false},
      {"single O", Value::Text("O"), std::nullopt},
      {"OF", Value::Text("OF"), std::nullopt},
      {" ON with a blank", Value::Text(" ON"), std::nullopt},
      {"empty text", Value::Text(""), std::nullopt},
      {"number 1", Value::Integer(1), std::nullopt},
      {"NIL", Value::Nil(), std::nullopt},
      {"date", Value::Date(2457371), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LogicalFromValue(c.value), c.expected) << c.label;
}

TEST(SettingConversionTest, IntegerFromValue) {
  struct Case {
    const char* label;
    Value value;
    std::optional<int32_t> expected;
  };
  // The fractions show truncation toward zero on both signs. The wide values show clamping rather
  // than wrap-around. The 0xE9 case shows that one-byte texts give unsigned codes.
  const Case cases[] = {
      {"integer", Value::Integer(42), 42},
      {"negative integer", Value::Integer(-7), -7},
      {"fraction truncated", Value::Floating(2.9, 10, 1), 2},
      {"negative fraction toward zero", Value::Floating(-2.9, 10, 1), -2},
      {"too large held in 32 bits", Value::Integer(int64_t{1} << 40), INT32_MAX},
      {"too small held in 32 bits", Value::Floating(-1e12, 20, 0), INT32_MIN},
      {"date gives its day", Value::Date(2457371), 2457371},
      {"one character gives its code", Value::Text("A"), 65},
      {"high byte is not negative", Value::Text("\xE9"), 0xE9},
      {"two characters", Value::Text("12"), std::nullopt},
      {"empty text", Value::Text(""), std::nullopt},
      {"logical", Value::Logical(true), std::nullopt},
      {"NIL", Value::Nil(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IntegerFromValue(c.value), c.expected) << c.label;
}

TEST(SettingConversionTest, KeywordsMatchWholeTextInAnyCase) {
  // Keywords are matched over the whole text, so LOW, LOWERS, L and " LOWER" all miss despite
  // sharing letters.
  constexpr Keyword kKeywords[] = {{"MIXED", 0}, {"LOWER", 1}, {"UPPER", 2}};
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"LOWER", 1},
      {"lower", 1},
      {"LoWeR", 1},
      {"upper", 2},
      {"Mixed", 0},
      {"LOW", std::nullopt},
      {"LOWERS", std::nullopt},
      {"L", std::nullopt},
      {"", std::nullopt},
      {" LOWER", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchKeyword(c.text, kKeywords), c.expected) << c.text;
}

TEST(SettingConversionTest, CenturyCountsTheFirstRunOfYears) {
  struct Case {
    const char* format;
    bool century;
  };
  // "dd/mm/yyy" has a run of only 3 letters, and "yy/mm/dd yyyy" is decided by its first run
  // alone, so both give false.
  const Case cases[] = {
      {"mm/dd/yy", false},   {"mm/dd/yyyy", true}, {"YYYY.MM.DD", true},
      {"dd/mm/yyy", false},  {"yYyY-mm-dd", true}, {"yy/mm/dd yyyy", false},
      {"dd.mm.yyyyy", true}, {"dd/mm", false},     {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CenturyFromDateFormat(c.format), c.century) << c.format;
}

TEST(SettingConversionTest, SearchListSplitsAtEverySemicolon) {
  using List = std::vector<std::string>;
  struct Case {
    const char* path;
    List expected;
  };
  // A lone ";" yields two empty entries, and a trailing semicolon adds one empty entry.
  const Case cases[] = {
      {"", List{}},
      {"data", List{"data"}},
      {"one;;two", List{"one", "", "two"}},
      {" a ; b", List{" a ", " b"}},
      {";", List{"", ""}},
      {"x;", List{"x", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchListFromPath(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace vk
