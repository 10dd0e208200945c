// The texts of Numeric fields. Pure functions: no state, no errors.
#pragma once

#include <string_view>

#include "base/value.h"

namespace vk {

// The bytes of a Numeric field as an Integer or Floating value (display width
// and decimals are left for the field read to set).
Value TextToNumber(std::string_view bytes);

// Writes the number right-aligned into exactly `length` bytes at `out`.
// Returns false on overflow; the bytes are then all '*'.
bool NumberToText(const Value& number, int length, int decimals, char* out);

}  // namespace vk
