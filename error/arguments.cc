// ARGUMENTS: the one-line text form of an error's argument list, as the
// handler's message and the error log show it.
#include <cmath>
#include <cstdio>
#include <string>

#include "error/launch.h"
#include "base/date_text.h"

namespace vk {

namespace {

constexpr int kIntegerWidth = 10;

char TypeLetter(const Value& value) {
  switch (value.kind) {
    case ValueKind::Nil:
      return 'U';
    case ValueKind::Text:
      return value.memo ? 'M' : 'C';
    case ValueKind::Integer:
    case ValueKind::Floating:
      return 'N';
    case ValueKind::Date:
      return 'D';
    case ValueKind::Logical:
      return 'L';
    case ValueKind::Array:
      return 'A';
  }
  return 'U';
}

// A number without a usable display width of its own gets the width a field
// read would give it.
int DisplayWidth(const Value& number) {
  if (number.kind == ValueKind::Integer) {
    return number.width > 0 && number.width < 100 ? number.width : kIntegerWidth;
  }
  return FloatingDisplayWidth(number.width, number.floating);
}

// Right-aligned in the display width (the integer part's width, plus the point
// and the decimals); never cut, so a wider number simply takes more room.
std::string NumberText(const Value& number) {
  const int width = DisplayWidth(number);
  char buffer[400];
  if (number.kind == ValueKind::Integer) {
    std::snprintf(buffer, sizeof buffer, "%*lld", width, static_cast<long long>(number.integer));
    return buffer;
  }
  const int decimals = number.decimals > 0 ? number.decimals : 0;
  const int total = decimals > 0 ? width + 1 + decimals : width;
  if (!std::isfinite(number.floating)) return std::string(static_cast<size_t>(total), '*');
  std::snprintf(buffer, sizeof buffer, "%*.*f", total, decimals, number.floating);
  return buffer;
}

// Nil and lists show only their type letter.
bool HasValueText(const Value& value) { return !value.isNil() && !value.isArray(); }

std::string ValueText(const Value& value) {
  switch (value.kind) {
    case ValueKind::Text:
      return value.text;
    case ValueKind::Integer:
    case ValueKind::Floating:
      return NumberText(value);
    case ValueKind::Date: {
      std::string text(8, ' ');
      DateToText(value.date, text.data());
      return text;
    }
    case ValueKind::Logical:
      return value.logical ? ".T." : ".F.";
    case ValueKind::Nil:
    case ValueKind::Array:
      break;
  }
  return {};
}

}  // namespace

}  // namespace vk

namespace vk::ops {

std::string ARGUMENTS(const Error& error) {
  std::string text;
  if (!error.Args) return text;
  int index = 0;
  for (const Value& arg : *error.Args) {
    char head[32];
    std::snprintf(head, sizeof head, " [%2d] = Type: %c", ++index, TypeLetter(arg));
    text += head;
    if (HasValueText(arg)) text += " Val: " + ValueText(arg);
  }
  return text;
}

}  // namespace vk::ops
