// Field values at the name level: how the procedure reads a plain name and
// stores into a named field of the current work area.
//
// The field-number level, WorkArea::GetValue and WorkArea::PutValue (declared
// in table/work_area.h), is defined in field_values.cc beside these.
#pragma once

#include <string_view>

#include "table/value/value.h"

namespace vk {

// The value of a plain name: a field of the current work area first, then a
// variable (the tool defines none). While neither exists, "Variable does not
// exist" is raised with the name as operation, and each retry looks again.
Value ReadName(std::string_view name);
// The same into an existing value, whose storage a text reuses.
void ReadName(std::string_view name, Value& value);

// Stores the value into the field of that name in the current work area. When
// there is no table, no such field, or the field refuses the store, "Variable
// does not exist" is raised with the name as operation until a retry succeeds.
void StoreField(std::string_view name, const Value& value);

}  // namespace vk
