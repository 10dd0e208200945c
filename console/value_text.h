// The texts of values as the console shows them.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace vk {

// QOUT, OUTSTD and DISPOUTAT: a text unchanged, a logical ".T." or ".F.", a
// number right-aligned in its display width, a date as YYYYMMDD (blanks for
// the empty date), NIL as "NIL".
std::string DisplayText(const Value& value);

// A date in a date format such as "mm/dd/yy" or "dd.mm.yyyy": a run of "y"
// gives the year (four digits for a run of four or more, else two), "m" the
// month and "d" the day; other characters stay. The empty date keeps the
// format's punctuation and turns its digits into blanks.
std::string FormatDate(int32_t julianDay, std::string_view dateFormat);

}  // namespace vk
