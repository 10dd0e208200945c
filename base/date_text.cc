#include "base/date_text.h"

#include <cstdint>
#include <string>

namespace vk {

namespace {

// A digit byte's value. The byte counts as signed and the difference as an
// unsigned 16-bit number, so anything but a digit gives a huge value and the
// year it belongs to exceeds 9999.
uint32_t YearDigit(char c) {
  return static_cast<uint16_t>(static_cast<int8_t>(c) - '0');
}

int SignedDigit(char c) { return static_cast<int8_t>(c) - '0'; }

bool IsLeapYear(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Julian Day Number of a date of the Gregorian calendar.
int32_t JulianDay(int64_t year, int64_t month, int64_t day) {
  const int64_t a = (14 - month) / 12;
  const int64_t y = year + 4800 - a;
  const int64_t m = month + 12 * a - 3;
  return static_cast<int32_t>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 -
                              32045);
}

void PutDigits(int64_t number, int count, char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
}

}  // namespace

int32_t DateFromText(std::string_view eightBytes) {
  if (eightBytes.size() < 8) return 0;
  const char* c = eightBytes.data();
  const uint32_t year =
      1000 * YearDigit(c[0]) + 100 * YearDigit(c[1]) + 10 * YearDigit(c[2]) + YearDigit(c[3]);
  const int month = 10 * SignedDigit(c[4]) + SignedDigit(c[5]);
  const int day = 10 * SignedDigit(c[6]) + SignedDigit(c[7]);
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  if (day < 1 || day > DaysInMonth(year, month)) return 0;
  return JulianDay(year, month, day);
}

void DateToText(int32_t julianDay, char* out) {
  if (julianDay <= 0) {
    for (int i = 0; i < 8; ++i) out[i] = ' ';
    return;
  }
  // The inverse of JulianDay.
  const int64_t a = int64_t{julianDay} + 32044;
  const int64_t b = (4 * a + 3) / 146097;
  const int64_t c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461;
  const int64_t e = c - 1461 * d / 4;
  const int64_t m = (5 * e + 2) / 153;
  const int64_t day = e - (153 * m + 2) / 5 + 1;
  const int64_t month = m + 3 - 12 * (m / 10);
  const int64_t year = 100 * b + d - 4800 + m / 10;
  // Day numbers before year 1 (a Date field of length 3 holds any number)
  // still give four digits.
  PutDigits(((year % 10000) + 10000) % 10000, 4, out);
  PutDigits(month, 2, out + 4);
  PutDigits(day, 2, out + 6);
}

std::string FormatDateDigits(std::string_view digits, std::string_view dateFormat) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string text;
  for (size_t i = 0; i < dateFormat.size();) {
    const char letter = lower(dateFormat[i]);
    size_t run = 1;
    while (i + run < dateFormat.size() && lower(dateFormat[i + run]) == letter) ++run;
    if (letter == 'y') {
      text += run >= 4 ? digits.substr(0, 4) : digits.substr(2, 2);
    } else if (letter == 'm') {
      text += digits.substr(4, 2);
    } else if (letter == 'd') {
      text += digits.substr(6, 2);
    } else {
      text.append(dateFormat.substr(i, run));
    }
    i += run;
  }
  return text;
}

}  // namespace vk
