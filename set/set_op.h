// SET: reads or changes one setting by number, returning its previous value
// in the setting's kind (NIL for a number that is no setting). With a new
// value, NIL included, the setting is changed by the rules of its kind; a
// value that a setting refuses raises the BASE argument error 2020 and the
// setting keeps its value. The extra argument is read only by the file
// settings 19, 22 and 24 (true: append), 103 (append) and 119 (append flag).
#pragma once

#include "base/value.h"
#include "settings/settings.h"

namespace vk::ops {

Value SET(const Value& number);
Value SET(const Value& number, const Value& newValue);
Value SET(const Value& number, const Value& newValue, const Value& extra);

// The same for a setting the caller names.
inline Value SET(SettingId id, const Value& newValue) {
  return SET(Value::Integer(static_cast<int32_t>(id)), newValue);
}

}  // namespace vk::ops
