/*
 * Checks the listing cells field kind by field kind, the column widths and alignment, and the
 * flattening and cutting of memo texts. Texts are measured in the default code page and in UTF-8.
 * The helpers build stored record bytes: little-endian integers, raw doubles and descriptors with
 * a given kind, length and decimals.
 */
#include "show/cell_text.h"
#include "show/code_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/date_text.h"

namespace vk::show {
namespace {

// A field descriptor named "F" with the given kind, length and decimals.
FieldDesc Field(FieldKind kind, uint16_t length, uint16_t decimals = 0) {
  FieldDesc field;
  field.name = "F";
  field.kind = kind;
  field.length = length;
  field.decimals = decimals;
  field.offset = 1;
  return field;
}

// The stored bytes must be exactly as long as the field, since CellText reads field.length bytes
// from the pointer.
std::string Cell(const FieldDesc& field, const std::string& stored, std::string_view memo = {}) {
  EXPECT_EQ(stored.size(), field.length);
  return CellText(field, reinterpret_cast<const uint8_t*>(stored.data()), memo, kDefaultCodePage);
}

// Low byte first: 0xFFFFFFFB in 4 bytes gives FB FF FF FF, which the Integer case reads back as
// -5.
std::string LittleEndian(uint64_t value, std::size_t bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

// The 8 bytes of the double as the host holds it in memory.
std::string DoubleBytes(double value) {
  std::string text(8, '\0');
  std::memcpy(text.data(), &value, 8);
  return text;
}

struct CellCase {
  const char* what;
  FieldDesc field;
  std::string stored;
  std::string memo;
  std::string shown;
};

TEST(CellText, EachKindAsStoredOrAsItsValue) {
  // The 3-byte date case stores the low three bytes of this day number and expects it back as
  // "20240301".
  const int32_t march1 = DateFromText("20240301");
  const std::string thirty(30, 'x');
  const std::vector<CellCase> cases = {
      {"text loses trailing blanks", Field(FieldKind::Character, 8), "Ann     ", "", "Ann"},
      {"leading blanks stay", Field(FieldKind::Character, 6), "  Ann ", "", "  Ann"},
      {"blank text", Field(FieldKind::Character, 4), "    ", "", ""},
      {"text of the column limit", Field(FieldKind::Character, 30), thirty, "", thirty},
      {"longer text is cut", Field(FieldKind::Character, 35), thirty + "yyyyy", "",
       std::string(27, 'x') + "..."},
      {"code page bytes pass", Field(FieldKind::Character, 3), "\x82t\x01", "", "\x82t\x01"},
      {"number as stored", Field(FieldKind::Numeric, 7, 1), "  203.5", "", "203.5"},
      {"number of stars", Field(FieldKind::Numeric, 3), "***", "", "***"},
      {"date as stored", Field(FieldKind::Date, 8), "20240301", "", "20240301"},
      {"blank date", Field(FieldKind::Date, 8), "        ", "", ""},
      {"3-byte date", Field(FieldKind::Date, 3), LittleEndian(static_cast<uint64_t>(march1), 3), "",
       "20240301"},
      {"empty 3-byte date", Field(FieldKind::Date, 3), LittleEndian(0, 3), "", ""},
      {"logical as stored", Field(FieldKind::Logical, 1), "t", "", "t"},
      {"unset logical", Field(FieldKind::Logical, 1), " ", "", ""},
      {"integer of 4 bytes", Field(FieldKind::Integer, 4), LittleEndian(0xFFFFFFFBu, 4), "", "-5"},
      {"integer of 1 byte", Field(FieldKind::Integer, 1), "\x80", "", "-128"},
      {"integer of 8 bytes", Field(FieldKind::Integer, 8), LittleEndian(1234567890123ull, 8), "",
       "1234567890123"},
      {"double with its decimals", Field(FieldKind::Double, 8, 2), DoubleBytes(3.25), "", "3.25"},
      {"double too wide", Field(FieldKind::Double, 8, 2), DoubleBytes(1e30), "",
       std::string(20, '*')},
      {"memo on one line", Field(FieldKind::Memo, 10), "         1", "first\r\nsecond",
       "first second"},
      {"long memo is cut", Field(FieldKind::Memo, 10), "         1", thirty + "z",
       std::string(27, 'x') + "..."},
      {"no memo text", Field(FieldKind::Memo, 10), "          ", "", ""},
  };
  // Besides the text itself, every expected cell must also fit the field's column width.
  for (const CellCase& c : cases) {
    EXPECT_EQ(Cell(c.field, c.stored, c.memo), c.shown) << c.what;
    EXPECT_LE(c.shown.size(), ValueWidth(c.field)) << c.what;
  }
}

// Length 300 is capped at 30 columns, and a 4-byte memo field still gets 30. The width of an
// Integer follows its byte count (2 gives 6, 8 gives 20), and every number kind aligns right.
TEST(CellText, ColumnWidthsAndAlignment) {
  struct WidthCase {
    FieldDesc field;
    std::size_t width;
    bool right;
  };
  const std::vector<WidthCase> cases = {
      {Field(FieldKind::Character, 20), 20, false}, {Field(FieldKind::Character, 300), 30, false},
      {Field(FieldKind::Memo, 4), 30, false},       {Field(FieldKind::Numeric, 7, 1), 7, true},
      {Field(FieldKind::Date, 3), 8, false},        {Field(FieldKind::Logical, 1), 1, false},
      {Field(FieldKind::Integer, 2), 6, true},      {Field(FieldKind::Integer, 4), 11, true},
      {Field(FieldKind::Integer, 8), 20, true},     {Field(FieldKind::Double, 8), 20, true},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(ValueWidth(c.field), c.width) << KindName(c.field.kind) << " " << c.field.length;
    EXPECT_EQ(AlignsRight(c.field), c.right) << KindName(c.field.kind);
  }
}

// Two CR LF pairs in a row give two blanks, not one.
TEST(CellText, LineBreaksOfMemoTextsBecomeBlanks) {
  EXPECT_EQ(OneLine("a\r\nb"), "a b");
  EXPECT_EQ(OneLine("a\nb\rc"), "a b c");
  EXPECT_EQ(OneLine("a\x8D\nb"), "a b");  // the soft break of memo editors
  EXPECT_EQ(OneLine("a\tb\r\n\r\nc"), "a b  c");
  EXPECT_EQ(OneLine("\x8D"), "\x8D");  // a lone 0x8D is a character of the code page
}

// Width 10 fits ten columns, and one more column cuts the text to 7 columns plus the mark. In
// UTF-8, a text of exactly ten columns passes whole although it has more bytes. A longer one keeps
// seven columns before the mark, and at width 2 the prefix gets no mark.
TEST(CellText, FitTextCutsWithAMark) {
  EXPECT_EQ(FitText("abc   ", 10, kDefaultCodePage), "abc");
  EXPECT_EQ(FitText("abcdefghij", 10, kDefaultCodePage), "abcdefghij");
  EXPECT_EQ(FitText("abcdefghijk", 10, kDefaultCodePage), "abcdefg...");
  EXPECT_EQ(FitText("abcde  fghijk", 10, kDefaultCodePage), "abcde...");  // no blanks before the mark
  EXPECT_EQ(FitText("abcdef", 3, kDefaultCodePage), "abc");
  // In UTF-8 a column is a character, whatever its bytes; one is never cut in two.
  EXPECT_EQ(FitText("\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", 10, kUtf8CodePage),
            "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD");
  EXPECT_EQ(FitText("\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88", 10, kUtf8CodePage),
            "\xC5\xBElu\xC5\xA5ou\xC4\x8D...");
  EXPECT_EQ(FitText("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2, kUtf8CodePage),
            "\xE2\x82\xAC\xE2\x82\xAC");
  // Bytes that start no character count one column each, as they show.
  EXPECT_EQ(FitText("\xFF\xFE" "abcdefghi", 10, kUtf8CodePage), "\xFF\xFE" "abcde...");
}

}  // namespace
}  // namespace vk::show
