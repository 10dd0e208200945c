/*
 * Builds Values of each kind through factories that set only that kind's fields, and converts
 * numbers for arithmetic and display.
 */
#include "base/value.h"

#include <cmath>
#include <limits>
#include <utility>

namespace vk {

Value Value::Text(std::string bytes, bool memoMark) {
  Value v;
  v.kind = ValueKind::Text;
  v.text = std::move(bytes);
  v.memo = memoMark;
  return v;
}

Value Value::Integer(int64_t n, int32_t displayWidth) {
  Value v;
  v.kind = ValueKind::Integer;
  v.integer = n;
  v.width = displayWidth;
  return v;
}

Value Value::Floating(double d, int32_t displayWidth, int32_t displayDecimals) {
  Value v;
  v.kind = ValueKind::Floating;
  v.floating = d;
  v.width = displayWidth;
  v.decimals = displayDecimals;
  return v;
}

Value Value::Date(int32_t julianDay) {
  Value v;
  v.kind = ValueKind::Date;
  v.date = julianDay;
  return v;
}

Value Value::Logical(bool b) {
  Value v;
  v.kind = ValueKind::Logical;
  v.logical = b;
  return v;
}

Value Value::Array(std::vector<Value> elements) {
  Value v;
  v.kind = ValueKind::Array;
  v.items = std::move(elements);
  return v;
}

double Value::asDouble() const {
  // Any kind other than Integer yields the floating field, which the factories leave at 0.0 except
  // for Floating.
  return kind == ValueKind::Integer ? static_cast<double>(integer) : floating;
}

int32_t FloatingDisplayWidth(int32_t computedWidth, double value) {
  // A width from 1 to 99 is kept; e.g. 0 with the value 1e10 gives 20, and 150 with 5.0 gives 10.
  if (computedWidth > 0 && computedWidth < 100) return computedWidth;
  const bool wide = std::isnan(value) || value >= 1e10 || value <= -999999999.0;
  return wide ? 20 : 10;
}

int64_t Value::asInteger() const {
  if (kind == ValueKind::Integer) return integer;
  if (kind != ValueKind::Floating || std::isnan(floating)) return 0;
  const double t = std::trunc(floating);
  // 9223372036854775807.0 rounds to 2^63, just above int64's maximum, so this catches every value
  // too large to convert; -2^63 itself is exact.
  if (t >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (t <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(t);
}

}  // namespace vk
