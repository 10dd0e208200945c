/*
 * Checks the date texts both ways. DateFromText is tested against known day numbers and invalid
 * texts, and DateToText against known texts, blanks and years outside four digits. A four-century
 * round trip ties the two together.
 */
#include "base/date_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vk {
namespace {

constexpr int32_t kJanuaryFirst2000 = 2451545;

std::string ToText(int32_t day) {
  // Prefilled with '?' so that any of the eight bytes DateToText leaves unwritten shows up in the
  // comparison.
  std::string out(8, '?');
  DateToText(day, out.data());
  return out;
}

struct DateCase {
  const char* text;
  int32_t day;  // 0: the empty date
};

// Lets gtest show a failing parameter as its quoted text rather than as the raw bytes of the
// struct.
void PrintTo(const DateCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class DateFromTextTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateFromTextTest, GivesTheJulianDayOrEmpty) {
  EXPECT_EQ(DateFromText(GetParam().text), GetParam().day) << "'" << GetParam().text << "'";
}

// For "20000301" the day is kJanuaryFirst2000 plus January's 31 days and February's 29, since 2000
// is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateFromTextTest,
    ::testing::Values(DateCase{"20000101", kJanuaryFirst2000},
                      DateCase{"19991231", kJanuaryFirst2000 - 1},
                      DateCase{"20000301", kJanuaryFirst2000 + 31 + 29},
                      DateCase{"20240229", 2460370},   // 2024 is a leap year
                      DateCase{"20240230", 0},         // 30 February
                      DateCase{"21000229", 0},         // 2100 is not
                      DateCase{"20000229", 2451604},   // 2000 is
                      DateCase{"19000229", 0},
                      DateCase{"20240431", 0},
                      DateCase{"20241301", 0},         // month 13
                      DateCase{"20240001", 0},
                      DateCase{"20240100", 0},
                      DateCase{"        ", 0},
                      DateCase{"00000101", 0},         // year 0
                      DateCase{"00010101", 1721426},   // year 1
                      DateCase{"99991231", 5373484},
                      DateCase{"2024 101", 0},         // a blank in the month
                      DateCase{"/0240101", 0},         // a byte below "0" in the year
                      DateCase{"\xB0" "0240101", 0},   // a byte above 0x7F
                      DateCase{"2024010", 0}));        // too short

TEST(DateToText, WritesYearMonthDay) {
  EXPECT_EQ(ToText(kJanuaryFirst2000), "20000101");
  EXPECT_EQ(ToText(2460370), "20240229");
  EXPECT_EQ(ToText(5373484), "99991231");
  EXPECT_EQ(ToText(1721426), "00010101");
}

TEST(DateToText, EmptyDateIsEightBlanks) {
  EXPECT_EQ(ToText(0), "        ");
  EXPECT_EQ(ToText(-5), "        ");
}

TEST(DateToText, YearKeepsFourDigits) {
  // One day after 99991231: the year 10000 keeps only its last four digits.
  EXPECT_EQ(ToText(5373485), "00000101");      // 1 January 10000
  EXPECT_EQ(ToText(16777215), "12220509");     // the largest 3-byte day number: 9 May 41222
  EXPECT_EQ(ToText(1), "52871125");            // 25 November 4714 BC: year -4713
}

TEST(DateText, EveryDayOfFourCenturiesRoundTrips) {
  // 1 January 1900 to 31 December 2299; leap days included.
  const int32_t first = DateFromText("19000101");
  const int32_t last = DateFromText("22991231");
  ASSERT_NE(first, 0);
  ASSERT_NE(last, 0);
  // From 1900 to 2296 there are 100 multiples of 4; leaving out 1900, 2100 and 2200, which are not
  // leap years, gives 97 leap days.
  EXPECT_EQ(last - first + 1, 400 * 365 + 97);
  for (int32_t day = first; day <= last; ++day) {
    // ASSERT ends the loop at the first mismatch instead of reporting every later day.
    ASSERT_EQ(DateFromText(ToText(day)), day) << ToText(day);
  }
}

}  // namespace
}  // namespace vk
