// The texts of Date fields of length 8 ('YYYYMMDD'). Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

// Julian Day Number of the date, or 0 for anything that is not a valid date.
int32_t DateFromText(std::string_view eightBytes);

// Writes 'YYYYMMDD' into out[0..7]; eight blanks for a day number of 0 or less.
void DateToText(int32_t julianDay, char* out);

// A date's 'YYYYMMDD' in the picture of a date format (setting 4): each run
// of y gives the year (four digits for four or more letters, else two), m the
// month, d the day, in any case; every other character stands for itself.
std::string FormatDateDigits(std::string_view yyyymmdd, std::string_view dateFormat);

}  // namespace vk
