// One field of an open table, as the engine took it from its descriptor.
#pragma once

#include <cstdint>
#include <string>

namespace vk {

enum class FieldKind : uint8_t { Character, Numeric, Date, Logical, Memo, Integer, Double };

struct FieldDesc {
  std::string name;       // upper case, at most 10 characters
  FieldKind kind = FieldKind::Character;
  uint16_t length = 0;
  uint16_t decimals = 0;
  uint16_t offset = 0;    // of the field's first byte in the record; the first field has 1
};

}  // namespace vk
