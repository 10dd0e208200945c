/*
 * Turns the bytes of one field in a record into the text of its listing cell. ValueWidth fixes a
 * column width for each field kind. CellText then either shows the stored bytes, trimmed, or
 * decodes the binary kinds through DecodeField and formats the value. Character and memo texts go
 * through FitText, which counts columns with the code page's ShownLength and ShownPrefix. OneLine
 * first flattens the line breaks of a memo.
 */
#include "show/cell_text.h"

#include <algorithm>

#include "show/code_pages.h"
#include "table/field_codec.h"
#include "base/date_text.h"
#include "base/number_text.h"
#include "base/value.h"

namespace vk::show {
namespace {

constexpr std::string_view kCutMark = "...";
constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kDoubleWidth = 20;
constexpr uint8_t kSoftBreak = 0x8D;

// An empty or all-blank text has no non-blank byte, so the result is an empty view.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Strips blanks on both sides, so the Numeric bytes "  203.5" become "203.5".
std::string_view Trimmed(std::string_view text) {
  text = WithoutTrailingBlanks(text);
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Digits and sign of the most negative value an integer of this many bytes holds.
std::size_t IntegerWidth(uint16_t bytes) {
  switch (bytes) {
    case 1:
      return 4;  // -128
    case 2:
      return 6;  // -32768
    case 3:
      return 8;  // -8388608
    case 4:
      return 11;  // -2147483648
    default:
      return 20;  // -9223372036854775808
  }
}

// A view of exactly field.length bytes starting at bytes, which must point at the field's first
// byte.
std::string_view Stored(const FieldDesc& field, const uint8_t* bytes) {
  return {reinterpret_cast<const char*>(bytes), field.length};
}

}  // namespace

std::string_view KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Character:
      return "Character";
    case FieldKind::Numeric:
      return "Numeric";
    case FieldKind::Date:
      return "Date";
    case FieldKind::Logical:
      return "Logical";
    case FieldKind::Memo:
      return "Memo";
    case FieldKind::Integer:
      return "Integer";
    case FieldKind::Double:
      return "Double";
  }
  return "?";
}

// Character columns are capped at the text limit, so a field of length 300 gets 30 columns. Memos
// always get the limit, and Integers get the width of their most negative value. A kind outside
// the switch falls back to the field length.
std::size_t ValueWidth(const FieldDesc& field) {
  switch (field.kind) {
    case FieldKind::Character:
      return std::min<std::size_t>(field.length, kTextColumnLimit);
    case FieldKind::Memo:
      return kTextColumnLimit;
    case FieldKind::Numeric:
      return field.length;
    case FieldKind::Date:
      return kDateWidth;
    case FieldKind::Logical:
      return 1;
    case FieldKind::Integer:
      return IntegerWidth(field.length);
    case FieldKind::Double:
      return kDoubleWidth;
  }
  return field.length;
}

bool AlignsRight(const FieldDesc& field) {
  return field.kind == FieldKind::Numeric || field.kind == FieldKind::Integer ||
         field.kind == FieldKind::Double;
}

std::string CellText(const FieldDesc& field, const uint8_t* bytes, std::string_view memoText,
                     int codePage) {
  const std::size_t width = ValueWidth(field);
  switch (field.kind) {
    case FieldKind::Character:
      return FitText(Stored(field, bytes), width, codePage);
    case FieldKind::Memo:
      return FitText(OneLine(memoText), width, codePage);
    case FieldKind::Numeric:
    case FieldKind::Logical:
      return std::string(Trimmed(Stored(field, bytes)));
    case FieldKind::Date:
      // An 8-byte date is stored as text and shown as stored. Any other length is binary and goes
      // through DecodeField and DateToText, which fills all 8 characters; an empty date comes out
      // as blanks and therefore shows as "".
      if (field.length == kDateWidth)
        return std::string(WithoutTrailingBlanks(Stored(field, bytes)));
      {
        char text[kDateWidth];
        DateToText(DecodeField(field, bytes).date, text);
        return std::string(WithoutTrailingBlanks({text, kDateWidth}));
      }
    case FieldKind::Integer:
      return std::to_string(DecodeField(field, bytes).integer);
    case FieldKind::Double: {
      // NumberToText fills exactly kDoubleWidth characters and its result is dropped. Trimming
      // removes the padding, so 3.25 with 2 decimals shows as "3.25".
      char text[kDoubleWidth];
      // A value too wide for the column shows as stars, as a Numeric field would.
      (void)NumberToText(DecodeField(field, bytes), static_cast<int>(kDoubleWidth), field.decimals,
                         text);
      return std::string(Trimmed({text, kDoubleWidth}));
    }
  }
  return {};
}

// A CR or 0x8D followed by LF is taken as one break and becomes a single blank. A lone CR, a lone
// LF or a tab each become a blank, and a lone 0x8D is kept. For example, "a\tb\r\n\r\nc" gives "a
// b  c".
std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    const bool pairedBreak =
        (byte == '\r' || byte == kSoftBreak) && i + 1 < text.size() && text[i + 1] == '\n';
    if (pairedBreak) {
      line += ' ';
      ++i;
    } else if (byte == '\r' || byte == '\n' || byte == '\t') {
      line += ' ';
    } else {
      line += text[i];
    }
  }
  return line;
}

// For "abcde  fghijk" at width 10, the text is too long, so it keeps its first 7 columns, "abcde
// ". Those lose their blanks before the mark is added, giving "abcde...". At a width of 3 or less
// there is no room for the mark, so only the prefix is returned: "abcdef" at 3 gives "abc".
std::string FitText(std::string_view text, std::size_t width, int codePage) {
  text = WithoutTrailingBlanks(text);
  if (ShownLength(codePage, text) <= width) return std::string(text);
  if (width <= kCutMark.size()) return std::string(ShownPrefix(codePage, text, width));
  return std::string(WithoutTrailingBlanks(ShownPrefix(codePage, text, width - kCutMark.size()))) +
         std::string(kCutMark);
}

}  // namespace vk::show
