/*
 * Tests the field codec through table-driven gtest cases. Each ReadCase decodes a field's bytes
 * and compares the kind and the payload members that kind uses; the same cases are then decoded
 * into earlier values of several kinds, to check that nothing of the earlier value survives. Each
 * WriteCase encodes into a field filled with 'x' beforehand, so bytes a refused store leaves alone
 * stay visible. A final test writes numbers and reads them back.
 */
#include "table/field_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace vk {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of a text, one per character, with no terminator.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Offset and name are placeholders: the tests pass the field's own bytes, so the offset is never
// used.
FieldDesc Field(FieldKind kind, uint16_t length, uint16_t decimals = 0) {
  FieldDesc field;
  field.name = "F";
  field.kind = kind;
  field.length = length;
  field.decimals = decimals;
  field.offset = 1;
  return field;
}

// Printable ASCII stays as it is and other bytes become \xHH, so a failed comparison shows which
// byte differs.
std::string Show(const Bytes& bytes) {
  std::string shown;
  for (uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7F) {
      shown += static_cast<char>(b);
    } else {
      static const char* kHex = "0123456789ABCDEF";
      shown += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
    }
  }
  return "'" + shown + "'";
}

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* what;
  FieldDesc field;
  Bytes bytes;
  Value expected;  // kind, payload and display width are compared
};

// gtest prints a case by its description instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class DecodeFieldTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DecodeFieldTest, GivesTheValue) {
  const ReadCase& c = GetParam();
  // The decoder reads exactly field.length bytes, so a case with fewer bytes would read past its
  // vector.
  ASSERT_EQ(c.bytes.size(), c.field.length);
  const Value v = DecodeField(c.field, c.bytes.data());
  // The kind must match first: the switch below compares only the members that kind uses.
  ASSERT_EQ(v.kind, c.expected.kind);
  switch (v.kind) {
    case ValueKind::Text:
      EXPECT_EQ(v.text, c.expected.text);
      // Text read from a Character field is never marked as memo text.
      EXPECT_FALSE(v.memo);
      break;
    case ValueKind::Integer:
      EXPECT_EQ(v.integer, c.expected.integer);
      EXPECT_EQ(v.width, c.expected.width);
      break;
    case ValueKind::Floating:
      EXPECT_EQ(v.floating, c.expected.floating);
      EXPECT_EQ(v.width, c.expected.width);
      EXPECT_EQ(v.decimals, c.expected.decimals);
      break;
    case ValueKind::Date:
      EXPECT_EQ(v.date, c.expected.date);
      break;
    case ValueKind::Logical:
      EXPECT_EQ(v.logical, c.expected.logical);
      break;
    // No ReadCase expects Nil or an array, so reaching here is a failure.
    default:
      ADD_FAILURE() << "unexpected kind";
  }
}

// The day number of 29 February 2024 as DateFromText and DateToText use it; both the read and the
// write tests pair it with "20240229".
constexpr int32_t k29February2024 = 2460370;

// The bytes come back as they were stored: trailing blanks, NUL and 0xFF included.
INSTANTIATE_TEST_SUITE_P(
    Character, DecodeFieldTest,
    ::testing::Values(
        ReadCase{"trailing blanks kept", Field(FieldKind::Character, 6), B("ab    "),
                 Value::Text("ab    ")},
        ReadCase{"all blanks", Field(FieldKind::Character, 3), B("   "), Value::Text("   ")},
        ReadCase{"any byte", Field(FieldKind::Character, 3), Bytes{0x00, 0xFF, 0x1A},
                 Value::Text(std::string("\0\xFF\x1A", 3))}));

// Pins down the parsing: blanks around the digits are allowed, an integer field truncates a
// fraction toward zero, and blanks or stars read as 0. From length 10 on the value is floating; a
// width of 99 is kept, while widths of 100 or more, and the width 0 of a field with no integer
// position, are replaced with 10, or with 20 for a number of 11 digits.
INSTANTIATE_TEST_SUITE_P(
    Numeric, DecodeFieldTest,
    ::testing::Values(
        ReadCase{"blank after the digits", Field(FieldKind::Numeric, 5), B("  12 "),
                 Value::Integer(12, 5)},
        ReadCase{"fraction truncated without decimals", Field(FieldKind::Numeric, 3), B("1.9"),
                 Value::Integer(1, 3)},
        ReadCase{"negative fraction truncated toward zero", Field(FieldKind::Numeric, 4),
                 B("-1.9"), Value::Integer(-1, 4)},
        ReadCase{"blanks", Field(FieldKind::Numeric, 4), B("    "), Value::Integer(0, 4)},
        ReadCase{"stars", Field(FieldKind::Numeric, 4), B("****"), Value::Integer(0, 4)},
        ReadCase{"decimals", Field(FieldKind::Numeric, 6, 2), B(" 12.50"),
                 Value::Floating(12.5, 3, 2)},
        ReadCase{"integer text with decimals", Field(FieldKind::Numeric, 6, 2), B("    12"),
                 Value::Floating(12.0, 3, 2)},
        ReadCase{"length 10 is floating", Field(FieldKind::Numeric, 10), B("        42"),
                 Value::Floating(42.0, 10, 0)},
        ReadCase{"length 99 keeps width 99", Field(FieldKind::Numeric, 99),
                 B(std::string(97, ' ') + "42"), Value::Floating(42.0, 99, 0)},
        ReadCase{"width of 100 or more replaced", Field(FieldKind::Numeric, 120),
                 B(std::string(118, ' ') + "42"), Value::Floating(42.0, 10, 0)},
        ReadCase{"replaced width of a large number", Field(FieldKind::Numeric, 120),
                 B(std::string(109, ' ') + "10000000000"), Value::Floating(1e10, 20, 0)},
        ReadCase{"no integer position: width replaced", Field(FieldKind::Numeric, 2, 1),
                 B(".5"), Value::Floating(0.5, 10, 1)}));

// A text date that does not exist, such as 30 February, and a blank one both read as day 0; a
// binary day number is taken as stored, even 0xFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Date, DecodeFieldTest,
    ::testing::Values(
        ReadCase{"digits", Field(FieldKind::Date, 8), B("20240229"), Value::Date(k29February2024)},
        ReadCase{"30 February", Field(FieldKind::Date, 8), B("20240230"), Value::Date(0)},
        ReadCase{"blanks", Field(FieldKind::Date, 8), B("        "), Value::Date(0)},
        ReadCase{"binary", Field(FieldKind::Date, 3), Bytes{0x52, 0x8A, 0x25},
                 Value::Date(0x258A52)},
        ReadCase{"binary taken unchecked", Field(FieldKind::Date, 3), Bytes{0xFF, 0xFF, 0xFF},
                 Value::Date(16777215)}));

// Every byte but the four true letters reads as false, the blank of an empty record included.
INSTANTIATE_TEST_SUITE_P(
    Logical, DecodeFieldTest,
    ::testing::Values(ReadCase{"T", Field(FieldKind::Logical, 1), B("T"), Value::Logical(true)},
                      ReadCase{"t", Field(FieldKind::Logical, 1), B("t"), Value::Logical(true)},
                      ReadCase{"Y", Field(FieldKind::Logical, 1), B("Y"), Value::Logical(true)},
                      ReadCase{"y", Field(FieldKind::Logical, 1), B("y"), Value::Logical(true)},
                      ReadCase{"F", Field(FieldKind::Logical, 1), B("F"), Value::Logical(false)},
                      ReadCase{"N", Field(FieldKind::Logical, 1), B("N"), Value::Logical(false)},
                      ReadCase{"?", Field(FieldKind::Logical, 1), B("?"), Value::Logical(false)},
                      ReadCase{"blank", Field(FieldKind::Logical, 1), B(" "),
                               Value::Logical(false)}));

// The top bit of the last byte is the sign, whatever the length; the widths are 4, 6, 10, 10 and
// 20 for 1, 2, 3, 4 and 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Integer, DecodeFieldTest,
    ::testing::Values(
        ReadCase{"1 byte", Field(FieldKind::Integer, 1), Bytes{0x80}, Value::Integer(-128, 4)},
        ReadCase{"2 bytes", Field(FieldKind::Integer, 2), Bytes{0xFE, 0xFF},
                 Value::Integer(-2, 6)},
        ReadCase{"3 bytes positive", Field(FieldKind::Integer, 3), Bytes{0xFF, 0xFF, 0x7F},
                 Value::Integer(8388607, 10)},
        ReadCase{"3 bytes negative", Field(FieldKind::Integer, 3), Bytes{0x00, 0x00, 0x80},
                 Value::Integer(-8388608, 10)},
        ReadCase{"4 bytes", Field(FieldKind::Integer, 4), Bytes{0x40, 0x9C, 0x00, 0x00},
                 Value::Integer(40000, 10)},
        ReadCase{"8 bytes", Field(FieldKind::Integer, 8),
                 Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
                 Value::Integer(std::numeric_limits<int64_t>::max(), 20)},
        ReadCase{"zero bytes of the blank record", Field(FieldKind::Integer, 4),
                 Bytes{0, 0, 0, 0}, Value::Integer(0, 10)}));

// The width is 20 less the decimals and the point; with 19 decimals nothing is left, and the width
// becomes 10.
INSTANTIATE_TEST_SUITE_P(
    Double, DecodeFieldTest,
    ::testing::Values(
        ReadCase{"1.5", Field(FieldKind::Double, 8), Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
                 Value::Floating(1.5, 20, 0)},
        ReadCase{"decimals narrow the width", Field(FieldKind::Double, 8, 2),
                 Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0xBF}, Value::Floating(-1.5, 17, 2)},
        ReadCase{"decimals leave no width", Field(FieldKind::Double, 8, 19),
                 Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, Value::Floating(1.5, 10, 19)}));

// Every member, so that a value decoded into an earlier one keeps nothing of it.
void ExpectSameValue(const Value& a, const Value& b) {
  // Every member is compared, not only the ones the kind uses, so a leftover integer or date from
  // the earlier value fails here.
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.memo, b.memo);
  EXPECT_EQ(a.integer, b.integer);
  // NaN never equals itself, so two NaNs count as the same here.
  EXPECT_TRUE(a.floating == b.floating || (std::isnan(a.floating) && std::isnan(b.floating)));
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.decimals, b.decimals);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.logical, b.logical);
  // An earlier array must lose its items.
  EXPECT_TRUE(b.items.empty());
}

// The earlier values cover a memo text of 300 characters, wider than every field here, a number of
// each kind and an array, so both the reuse of text storage and the full replacement are
// exercised.
TEST_P(DecodeFieldTest, GivesTheSameIntoAnyEarlierValue) {
  const ReadCase& c = GetParam();
  const Value expected = DecodeField(c.field, c.bytes.data());
  const Value earlier[] = {Value::Nil(), Value::Text(std::string(300, 'm'), true),
                           Value::Integer(-5, 3), Value::Floating(1.5, 8, 2),
                           Value::Array({Value::Logical(true)})};
  for (const Value& before : earlier) {
    // A fresh copy for each start, so one decode cannot leak into the next.
    Value into = before;
    DecodeField(c.field, c.bytes.data(), into);
    ExpectSameValue(expected, into);
  }
}

// With 19 decimals, 1.5 gets width 10, but NaN gets 20.
TEST(DecodeField, DoubleNotANumberGetsTheWideWidth) {
  const Bytes nan{0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
  const Value v = DecodeField(Field(FieldKind::Double, 8, 19), nan.data());
  EXPECT_TRUE(std::isnan(v.floating));
  EXPECT_EQ(v.width, 20);
}

// ---------------------------------------------------------------------------
// Writing

struct WriteCase {
  const char* what;
  FieldDesc field;
  Value value;
  EncodeResult result;
  Bytes after;  // the field's bytes afterwards; it starts as all 'x'
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class EncodeFieldTest : public ::testing::TestWithParam<WriteCase> {};

// The 'x' fill shows which bytes a store left alone: a refused store must leave all of them.
TEST_P(EncodeFieldTest, WritesTheBytes) {
  const WriteCase& c = GetParam();
  Bytes bytes(c.field.length, 'x');
  EXPECT_EQ(EncodeField(c.field, c.value, bytes.data()), c.result);
  EXPECT_EQ(Show(bytes), Show(c.after));
}

// The untouched state of every 8-byte field in these cases.
const Bytes kUnchanged8 = B("xxxxxxxx");

// Shorter text is padded with blanks, longer text is cut, memo text included; any value that is
// not text is refused, with the bytes untouched.
INSTANTIATE_TEST_SUITE_P(
    Character, EncodeFieldTest,
    ::testing::Values(
        WriteCase{"padded", Field(FieldKind::Character, 5), Value::Text("ab"),
                  EncodeResult::Written, B("ab   ")},
        WriteCase{"trailing blanks kept and padded", Field(FieldKind::Character, 5),
                  Value::Text("ab "), EncodeResult::Written, B("ab   ")},
        WriteCase{"cut", Field(FieldKind::Character, 3), Value::Text("abcdef"),
                  EncodeResult::Written, B("abc")},
        WriteCase{"empty text gives blanks", Field(FieldKind::Character, 3), Value::Text(""),
                  EncodeResult::Written, B("   ")},
        WriteCase{"memo text cut to the field", Field(FieldKind::Character, 10),
                  Value::Text(std::string(70000, 'm'), true), EncodeResult::Written,
                  B("mmmmmmmmmm")},
        WriteCase{"number refused", Field(FieldKind::Character, 3), Value::Integer(1),
                  EncodeResult::TypeError, B("xxx")},
        WriteCase{"date refused", Field(FieldKind::Character, 3), Value::Date(1),
                  EncodeResult::TypeError, B("xxx")},
        WriteCase{"logical refused", Field(FieldKind::Character, 3), Value::Logical(true),
                  EncodeResult::TypeError, B("xxx")},
        WriteCase{"nil refused", Field(FieldKind::Character, 3), Value::Nil(),
                  EncodeResult::TypeError, B("xxx")}));

// Written right-aligned and rounded to the field's decimals: 123.456 with one decimal gives
// "123.5". Anything that does not fit fills the field with stars and reports WidthError, even a
// value of width 99 into a field of 10; any value that is not a number is refused.
INSTANTIATE_TEST_SUITE_P(
    Numeric, EncodeFieldTest,
    ::testing::Values(
        WriteCase{"integer", Field(FieldKind::Numeric, 5), Value::Integer(12),
                  EncodeResult::Written, B("   12")},
        WriteCase{"floating rounded", Field(FieldKind::Numeric, 5, 1),
                  Value::Floating(123.456, 10, 3), EncodeResult::Written, B("123.5")},
        WriteCase{"floating overflow gives stars", Field(FieldKind::Numeric, 4, 1),
                  Value::Floating(123.456, 10, 3), EncodeResult::WidthError, B("****")},
        WriteCase{"negative integer fits", Field(FieldKind::Numeric, 2), Value::Integer(-5),
                  EncodeResult::Written, B("-5")},
        WriteCase{"negative integer overflows", Field(FieldKind::Numeric, 2),
                  Value::Integer(-10), EncodeResult::WidthError, B("**")},
        WriteCase{"width 99 always overflows", Field(FieldKind::Numeric, 10),
                  Value::Floating(42.0, 99, 0), EncodeResult::WidthError, B("**********")},
        WriteCase{"text refused", Field(FieldKind::Numeric, 3), Value::Text("12"),
                  EncodeResult::TypeError, B("xxx")},
        WriteCase{"empty text refused", Field(FieldKind::Numeric, 3), Value::Text(""),
                  EncodeResult::TypeError, B("xxx")},
        WriteCase{"date refused", Field(FieldKind::Numeric, 3), Value::Date(5),
                  EncodeResult::TypeError, B("xxx")},
        WriteCase{"nil refused", Field(FieldKind::Numeric, 3), Value::Nil(),
                  EncodeResult::TypeError, B("xxx")}));

// Day 0 is written as blanks; a binary date keeps only the low three bytes of the day number.
INSTANTIATE_TEST_SUITE_P(
    DateAndLogical, EncodeFieldTest,
    ::testing::Values(
        WriteCase{"date digits", Field(FieldKind::Date, 8), Value::Date(k29February2024),
                  EncodeResult::Written, B("20240229")},
        WriteCase{"empty date", Field(FieldKind::Date, 8), Value::Date(0), EncodeResult::Written,
                  B("        ")},
        WriteCase{"binary date", Field(FieldKind::Date, 3), Value::Date(0x258A52),
                  EncodeResult::Written, Bytes{0x52, 0x8A, 0x25}},
        WriteCase{"binary date keeps the low three bytes", Field(FieldKind::Date, 3),
                  Value::Date(0x7F258A52), EncodeResult::Written, Bytes{0x52, 0x8A, 0x25}},
        WriteCase{"text into date refused", Field(FieldKind::Date, 8), Value::Text("20240229"),
                  EncodeResult::TypeError, kUnchanged8},
        WriteCase{"number into date refused", Field(FieldKind::Date, 8), Value::Integer(1),
                  EncodeResult::TypeError, kUnchanged8},
        WriteCase{"true", Field(FieldKind::Logical, 1), Value::Logical(true),
                  EncodeResult::Written, B("T")},
        WriteCase{"false", Field(FieldKind::Logical, 1), Value::Logical(false),
                  EncodeResult::Written, B("F")},
        WriteCase{"text into logical refused", Field(FieldKind::Logical, 1), Value::Text("T"),
                  EncodeResult::TypeError, B("x")},
        WriteCase{"number into logical refused", Field(FieldKind::Logical, 1),
                  Value::Integer(1), EncodeResult::TypeError, B("x")}));

// The cases sit at the signed limits of each size, 127/128, -128 and ±8388608, and show that 2^31
// needs more than 4 bytes. A floating value is truncated toward zero; one outside 64 bits, and
// NaN, are refused as too wide, with the bytes untouched. A Double field takes an integer as well
// as a floating value.
INSTANTIATE_TEST_SUITE_P(
    IntegerAndDouble, EncodeFieldTest,
    ::testing::Values(
        WriteCase{"-2 in 2 bytes", Field(FieldKind::Integer, 2), Value::Integer(-2),
                  EncodeResult::Written, Bytes{0xFE, 0xFF}},
        WriteCase{"40000 needs 4 bytes", Field(FieldKind::Integer, 2), Value::Integer(40000),
                  EncodeResult::WidthError, B("xx")},
        WriteCase{"127 in 1 byte", Field(FieldKind::Integer, 1), Value::Integer(127),
                  EncodeResult::Written, Bytes{0x7F}},
        WriteCase{"128 needs 2 bytes", Field(FieldKind::Integer, 1), Value::Integer(128),
                  EncodeResult::WidthError, B("x")},
        WriteCase{"-128 in 1 byte", Field(FieldKind::Integer, 1), Value::Integer(-128),
                  EncodeResult::Written, Bytes{0x80}},
        WriteCase{"-8388608 in 3 bytes", Field(FieldKind::Integer, 3),
                  Value::Integer(-8388608), EncodeResult::Written, Bytes{0x00, 0x00, 0x80}},
        WriteCase{"8388608 needs 4 bytes", Field(FieldKind::Integer, 3), Value::Integer(8388608),
                  EncodeResult::WidthError, B("xxx")},
        WriteCase{"2^31 needs 8 bytes", Field(FieldKind::Integer, 4),
                  Value::Integer(2147483648LL), EncodeResult::WidthError, B("xxxx")},
        WriteCase{"small number fills all 8 bytes", Field(FieldKind::Integer, 8),
                  Value::Integer(-1), EncodeResult::Written,
                  Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        WriteCase{"floating truncated toward zero", Field(FieldKind::Integer, 2),
                  Value::Floating(-2.9, 10, 1), EncodeResult::Written, Bytes{0xFE, 0xFF}},
        WriteCase{"floating beyond 64 bits", Field(FieldKind::Integer, 8),
                  Value::Floating(1e19, 20, 0), EncodeResult::WidthError, kUnchanged8},
        WriteCase{"not a number", Field(FieldKind::Integer, 8),
                  Value::Floating(std::nan(""), 20, 0), EncodeResult::WidthError, kUnchanged8},
        WriteCase{"text into integer refused", Field(FieldKind::Integer, 4), Value::Text("1"),
                  EncodeResult::TypeError, B("xxxx")},
        WriteCase{"double from floating", Field(FieldKind::Double, 8),
                  Value::Floating(1.5, 10, 1), EncodeResult::Written,
                  Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        WriteCase{"double from integer", Field(FieldKind::Double, 8), Value::Integer(-2),
                  EncodeResult::Written, Bytes{0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        WriteCase{"logical into double refused", Field(FieldKind::Double, 8),
                  Value::Logical(true), EncodeResult::TypeError, kUnchanged8}));

// Every value below must be Written and read back as the same number; asDouble compares integers
// and floating values alike.
TEST(FieldCodec, NumbersWrittenReadBack) {
  struct Case {
    FieldDesc field;
    Value value;
  };
  // Each one is at an edge: -123456 just fits 3 bytes, INT64_MIN fills 8, -0.1 must survive bit
  // for bit, and -1234.5 with 3 decimals is "-1234.500", exactly 9 characters.
  const Case cases[] = {
      {Field(FieldKind::Integer, 3), Value::Integer(-123456)},
      {Field(FieldKind::Integer, 8), Value::Integer(std::numeric_limits<int64_t>::min())},
      {Field(FieldKind::Double, 8), Value::Floating(-0.1, 20, 0)},
      {Field(FieldKind::Numeric, 9, 3), Value::Floating(-1234.5, 10, 1)},
  };
  for (const Case& c : cases) {
    Bytes bytes(c.field.length, 'x');
    ASSERT_EQ(EncodeField(c.field, c.value, bytes.data()), EncodeResult::Written);
    const Value back = DecodeField(c.field, bytes.data());
    // On a failure the stored bytes are printed too.
    EXPECT_EQ(back.asDouble(), c.value.asDouble()) << Show(bytes);
  }
}

}  // namespace
}  // namespace vk
