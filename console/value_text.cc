/*
 * Turns values into the texts the console displays. Numbers go through NumberToText in a field
 * sized from the value's width and decimals, dates through DateToText's eight digits, and
 * FormatDate reshapes those digits by a format.
 */
#include "console/value_text.h"

#include <cctype>

#include "base/date_text.h"
#include "base/number_text.h"

namespace vk {
namespace {

constexpr int kDefaultNumberWidth = 10;

std::string NumberText(const Value& number) {
  const int width = number.width > 0 ? number.width : kDefaultNumberWidth;
  const int decimals = number.kind == ValueKind::Floating && number.decimals > 0 ? number.decimals : 0;
  // A floating value of width 5 with 2 decimals gets 5 + 1 + 2 = 8 bytes; an integer's decimals
  // are never counted.
  const int length = decimals > 0 ? width + 1 + decimals : width;
  std::string text(static_cast<size_t>(length), ' ');
  // An overflow leaves the text all '*', as a field that is too narrow shows.
  (void)NumberToText(number, length, decimals, text.data());
  return text;
}

std::string DateDigits(int32_t julianDay) {
  std::string digits(8, ' ');
  DateToText(julianDay, digits.data());
  return digits;
}

}  // namespace

std::string DisplayText(const Value& value) {
  switch (value.kind) {
    case ValueKind::Text: return value.text;
    case ValueKind::Logical: return value.logical ? ".T." : ".F.";
    case ValueKind::Integer:
    case ValueKind::Floating: return NumberText(value);
    case ValueKind::Date: return DateDigits(value.date);
    case ValueKind::Nil:
    // Arrays, like Nil, fall through to "NIL".
    case ValueKind::Array: break;
  }
  return "NIL";
}

std::string FormatDate(int32_t julianDay, std::string_view dateFormat) {
  return FormatDateDigits(DateDigits(julianDay), dateFormat);
}

}  // namespace vk
