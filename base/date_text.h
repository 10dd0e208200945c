// The texts of Date fields of length 8 ('YYYYMMDD'). Pure functions.
#pragma once

#include <cstdint>
#include <string_view>

namespace vk {

// Julian Day Number of the date, or 0 for anything that is not a valid date.
int32_t DateFromText(std::string_view eightBytes);

// Writes 'YYYYMMDD' into out[0..7]; eight blanks for a day number of 0 or less.
void DateToText(int32_t julianDay, char* out);

}  // namespace vk
