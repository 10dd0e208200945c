/*
 * Checks the two conversions of Numeric field text against tables of cases. TextToNumber is
 * expected to skip leading whitespace, take at most one sign, then digits and one point, and stop
 * at the first other byte. It should give Floating when a point was read or the digits pass the
 * int64 range, and Integer otherwise. NumberToText is expected to write right-aligned text of
 * exactly the given length with the given decimals, rounding halves away from zero; when the
 * number does not fit, it fills the whole length with '*' and returns false. The last test feeds
 * the reader's result into the writer and wants the text back unchanged.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace vk {
namespace {

// ---------------------------------------------------------------------------
// TextToNumber

struct ParseCase {
  // Each text ends at its first NUL byte, since it reaches TextToNumber as a string_view built
  // from a C string.
  const char* text;
  // The kind decides which field of the result is compared in the test below.
  ValueKind kind;
  double number;  // compared exactly: every expected value is the double the text names
};


// Lets gtest show a failing case by its quoted text instead of the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class TextToNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextToNumberTest, ReadsTheLeadingNumber) {
  const ParseCase& c = GetParam();
  const Value v = TextToNumber(c.text);
  ASSERT_EQ(v.kind, c.kind) << "'" << c.text << "'";
  if (c.kind == ValueKind::Integer) {
    // The expected integer is held as a double; every Integer case here is small enough to convert
    // exactly, e.g. -7.0 becomes -7.
    EXPECT_EQ(v.integer, static_cast<int64_t>(c.number)) << "'" << c.text << "'";
  } else {
    // Exact comparison: both sides come from the same literal, so the reader must produce the very
    // double the compiler makes from it.
    EXPECT_EQ(v.floating, c.number) << "'" << c.text << "'";
  }
}

// Reading stops at the first byte that cannot continue the number: '12A4' and '12 34' give 12,
// '1,5' gives 1, and a second point ends '1.2.3' at 1.2. A sign must be followed directly by a
// digit or a point, so '+-5', '--5' and '- 5' give 0. Blank, empty and starred texts read as
// Integer 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToNumberTest,
    ::testing::Values(ParseCase{"      ", ValueKind::Integer, 0},
                      ParseCase{"", ValueKind::Integer, 0},
                      ParseCase{"  12.50", ValueKind::Floating, 12.5},
                      ParseCase{"-7", ValueKind::Integer, -7},
                      ParseCase{"12A4", ValueKind::Integer, 12},
                      ParseCase{"1,5", ValueKind::Integer, 1},
                      ParseCase{"*****", ValueKind::Integer, 0},
                      ParseCase{"1.", ValueKind::Floating, 1.0},
                      ParseCase{"1.9", ValueKind::Floating, 1.9},
                      ParseCase{"  12 ", ValueKind::Integer, 12},
                      ParseCase{"12 34", ValueKind::Integer, 12},
                      ParseCase{"\t\n\v\f\r 42", ValueKind::Integer, 42},
                      ParseCase{"+5", ValueKind::Integer, 5},
                      ParseCase{"+-5", ValueKind::Integer, 0},  // only one sign is taken
                      ParseCase{"--5", ValueKind::Integer, 0},
                      ParseCase{"- 5", ValueKind::Integer, 0},
                      ParseCase{"1.2.3", ValueKind::Floating, 1.2},
                      ParseCase{".5", ValueKind::Floating, 0.5},
                      ParseCase{"-.25", ValueKind::Floating, -0.25},
                      ParseCase{"-0.5", ValueKind::Floating, -0.5},
                      ParseCase{"0012", ValueKind::Integer, 12},
                      ParseCase{"123.456", ValueKind::Floating, 123.456},
                      // One digit more than the 64-bit accumulator holds: a double.
                      ParseCase{"9223372036854775808", ValueKind::Floating,
                                9223372036854775808.0},
                      ParseCase{"-9223372036854775808", ValueKind::Floating,
                                -9223372036854775808.0},
                      ParseCase{"100000000000000000000", ValueKind::Floating, 1e20}));

// 9223372036854775807 is the largest int64, one below the first case that turns Floating; its
// negative also stays Integer, while -9223372036854775808 comes back Floating in the table above.
TEST(TextToNumber, LargestIntegersStayIntegers) {
  EXPECT_EQ(TextToNumber("9223372036854775807").integer, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(TextToNumber("-9223372036854775807").integer,
            -std::numeric_limits<int64_t>::max());
}

// ---------------------------------------------------------------------------
// NumberToText

std::string Write(const Value& number, int length, int decimals, bool* fits = nullptr) {
  // Prefilled with '?' so that a byte the writer leaves untouched shows up as a mismatch against
  // the expected text.
  std::string out(static_cast<size_t>(length), '?');
  const bool ok = NumberToText(number, length, decimals, out.data());
  // The flag is optional: the round-trip test compares only the text.
  if (fits != nullptr) *fits = ok;
  return out;
}

struct WriteCase {
  const char* what;
  Value number;
  int length;
  // Passed to NumberToText as it is; a negative count has its own case in the Rounding suite.
  int decimals;
  const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

// Every floating case gets display width 10 and 2 decimals here; the written shape comes from each
// case's own length and decimals.
Value F(double d) { return Value::Floating(d, 10, 2); }
Value I(int64_t n) { return Value::Integer(n); }

class NumberToTextTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(NumberToTextTest, WritesRightAligned) {
  const WriteCase& c = GetParam();
  bool fits = false;
  EXPECT_EQ(Write(c.number, c.length, c.decimals, &fits), c.text) << c.what;
  // The returned flag is checked through the text: an expected text containing any '*' means
  // overflow, so those cases must return false and all others true.
  EXPECT_EQ(fits, std::string(c.text).find('*') == std::string::npos) << c.what;
}

// The documented examples.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberToTextTest,
    ::testing::Values(
        WriteCase{"pi", F(3.14159), 6, 2, "  3.14"},
        WriteCase{"2.005 lies below, rounds up", F(2.005), 6, 2, "  2.01"},
        WriteCase{"negative below one", F(-0.5), 6, 2, " -0.50"},
        WriteCase{"rounding carries out", F(999.995), 6, 2, "******"},
        WriteCase{"integer with decimals", I(7), 6, 2, "  7.00"},
        WriteCase{"no room for the sign", I(-100), 6, 2, "******"},
        WriteCase{"sixteen digits kept", F(1234567890123456789.0), 22, 0,
                  "   1234567890123457000"},
        WriteCase{"rounded to one decimal", F(123.456), 5, 1, "123.5"},
        WriteCase{"one decimal too wide", F(123.456), 4, 1, "****"},
        WriteCase{"negative integer fills", I(-5), 2, 0, "-5"},
        WriteCase{"negative integer too wide", I(-10), 2, 0, "**"},
        WriteCase{"no integer position: integer", I(0), 2, 1, "**"},
        WriteCase{"no integer position: floating", F(0.0), 2, 1, "**"},
        // The fraction's digit is never guarded.
        WriteCase{"1.4 stays 1", F(1.4), 8, 0, "       1"},
        WriteCase{"0.00014 stays", F(0.00014), 8, 4, "  0.0001"},
        WriteCase{"4 then 9 then 2: no round", F(87849750.499204), 9, 0, " 87849750"}));

// Around the guard, the sixteen-digit cut and the look-ahead after a 4. The
// comments give the double's exact decimal expansion where it decides.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberToTextTest,
    ::testing::Values(
        WriteCase{"zero", F(0.0), 5, 0, "    0"},
        WriteCase{"negative zero has no sign", F(-0.0), 5, 0, "    0"},
        WriteCase{"negative rounding to zero has no sign", F(-0.001), 6, 2, "  0.00"},
        WriteCase{"whole floating", F(12.0), 5, 0, "   12"},
        WriteCase{"round to integer", F(0.5), 3, 0, "  1"},
        WriteCase{"round to integer, negative", F(-0.5), 3, 0, " -1"},
        WriteCase{"half up on an exact half", F(0.125), 4, 2, "0.13"},
        WriteCase{"carry into the integer part", F(0.995), 6, 2, "  1.00"},
        WriteCase{"carry into a blank", F(9.5), 3, 0, " 10"},
        WriteCase{"carry past the first position", F(99999.5), 5, 0, "*****"},
        WriteCase{"carry keeps the sign after the point", F(-0.996), 5, 2, "-1.00"},
        WriteCase{"sign of a value below one needs two positions", F(-0.05), 4, 2, "****"},
        WriteCase{"sign of a value below one fits", F(-0.05), 5, 2, "-0.05"},
        // 0.28999999999999998: the 9 after the written 8 rounds up.
        WriteCase{"fraction just below", F(0.29), 4, 2, "0.29"},
        // 1.0049999999999998934: a 4 and nines up to the seventeenth digit.
        WriteCase{"4 and nines", F(1.005), 6, 2, "  1.01"},
        // 2.0049000000000001265: the 9 after the 4 is followed by a 0.
        WriteCase{"4 and one nine", F(2.0049), 6, 2, "  2.00"},
        // 2.0049999999999990052: the seventeenth significant digit is 0.
        WriteCase{"4, nines, last digit 0", F(2.004999999999999), 6, 2, "  2.00"},
        // 1.4999999999999991118: nines, then a 1 as the last digit examined.
        WriteCase{"4, nines, last digit 1", F(1.4999999999999991), 1, 0, "1"},
        // 1.4999999999999993339: nines, then a 3 as the last digit examined.
        WriteCase{"4, nines, last digit 3", F(1.4999999999999993), 1, 0, "2"},
        // 1.4999999999999982236: an 8 before the last digit examined.
        WriteCase{"4, nines, an 8 too early", F(1.4999999999999982), 1, 0, "1"},
        // 12345678901234568: the seventeenth digit decides, then zeros.
        WriteCase{"integer part cut at sixteen digits", F(12345678901234567.0), 20, 0,
                  "   12345678901234570"},
        WriteCase{"integer part cut, decimals zeroed", F(12345678901234567.0), 22, 2,
                  "  12345678901234570.00"},
        // 0.12345678901234567737: decimals cut after sixteen significant digits.
        WriteCase{"decimals cut at sixteen digits", F(0.1234567890123456789), 22, 20,
                  "0.12345678901234570000"},
        WriteCase{"integer part too wide", F(1e300), 20, 0, "********************"},
        WriteCase{"largest integer", I(std::numeric_limits<int64_t>::max()), 19, 0,
                  "9223372036854775807"},
        WriteCase{"smallest integer", I(std::numeric_limits<int64_t>::min()), 20, 0,
                  "-9223372036854775808"},
        WriteCase{"negative decimals count as none", I(42), 4, -3, "  42"}));

// NaN, both infinities and a value carrying display width 99 must each come back as ten '*' with
// false, though length 10 with 2 decimals would hold 1.00.
TEST(NumberToText, OverflowsForWhatCannotBeWritten) {
  const Value cases[] = {F(std::nan("")), F(std::numeric_limits<double>::infinity()),
                         F(-std::numeric_limits<double>::infinity()),
                         Value::Floating(1.0, 99, 0)};  // width 99 never fits
  for (const Value& v : cases) {
    bool fits = true;
    EXPECT_EQ(Write(v, 10, 2, &fits), "**********") << v.floating << " width " << v.width;
    EXPECT_FALSE(fits);
  }
}

TEST(NumberToText, ReadBackGivesTheSameText) {
  // What a Numeric field holds survives being read and written again.
  const char* texts[] = {"   12", "-1234", "  0.50", " -3.25", "99999.999", "    0.001"};
  for (const char* text : texts) {
    const std::string s(text);
    const std::string::size_type point = s.find('.');
    // The decimals are the bytes after the point: '  0.50' has six bytes with the point at index
    // 3, so 6 - 3 - 1 = 2; a text without a point gets 0.
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(s.size() - point - 1);
    // The length is the text's own size, so the right-aligned write must reproduce the leading
    // blanks too, e.g. '   12' needs three blanks before the 12.
    EXPECT_EQ(Write(TextToNumber(s), static_cast<int>(s.size()), decimals), s);
  }
}

}  // namespace
}  // namespace vk
