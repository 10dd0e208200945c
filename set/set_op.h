// SET: reads or changes one setting by number, returning its previous value
// in the setting's kind (NIL for a number that is no setting). With a new
// value, NIL included, the setting is changed by the rules of its kind; a
// value that a setting refuses raises the BASE argument error 2020 and the
// setting keeps its value. The extra argument is read only by the file
// settings 19, 22 and 24 (true: append), 103 (append) and 119 (append flag).
#pragma once

#include "base/value.h"

namespace vk::ops {

Value SET(const Value& number);
Value SET(const Value& number, const Value& newValue);
Value SET(const Value& number, const Value& newValue, const Value& extra);

}  // namespace vk::ops

namespace vk {

// Shutdown: closes the output files of settings 19, 22 and 24, writing the
// end-of-file byte 26 into the first two before closing.
void CloseSettingFiles();

}  // namespace vk
