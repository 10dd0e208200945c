// Value: what a field read gives and a field store takes; also the argument
// and result of the settings operation and the arguments of an error record.
// A Value is a plain copyable object: a read hands out a copy, so later stores
// into the same field never change a value already read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vk {

enum class ValueKind : uint8_t { Nil, Text, Integer, Floating, Date, Logical, Array };

struct Value {
  ValueKind kind = ValueKind::Nil;
  std::string text;        // Text: any bytes, 0x00 included
  bool memo = false;       // Text read from a Memo field
  int64_t integer = 0;     // Integer
  double floating = 0.0;   // Floating
  int32_t width = 0;       // display width of Integer and Floating
  int32_t decimals = 0;    // display decimals of Floating
  int32_t date = 0;        // Date: Julian Day Number, 0 = empty date
  bool logical = false;    // Logical
  std::vector<Value> items;  // Array (the settings operation's pair results)

  static Value Nil() { return {}; }
  static Value Text(std::string bytes, bool memoMark = false);
  static Value Integer(int64_t v, int32_t displayWidth = 10);
  static Value Floating(double v, int32_t displayWidth, int32_t displayDecimals);
  static Value Date(int32_t julianDay);
  static Value Logical(bool v);
  static Value Array(std::vector<Value> elements);

  bool isNil() const { return kind == ValueKind::Nil; }
  bool isText() const { return kind == ValueKind::Text; }
  bool isNumber() const { return kind == ValueKind::Integer || kind == ValueKind::Floating; }
  bool isDate() const { return kind == ValueKind::Date; }
  bool isLogical() const { return kind == ValueKind::Logical; }
  bool isArray() const { return kind == ValueKind::Array; }

  // Numbers only: the value as a double, or truncated toward zero (saturating).
  double asDouble() const;
  int64_t asInteger() const;
};

// The display width a floating value gets when the width computed for it is 0
// or less, or 100 or more: 20 for values of 10^10 or more, of -999999999 or
// less and for non-numbers, 10 otherwise.
int32_t FloatingDisplayWidth(int32_t computedWidth, double value);

}  // namespace vk
