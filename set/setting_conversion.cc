/*
 * Turns a new setting value into a logical, a 32-bit integer or a keyword code, and derives the
 * century flag and the search list from a date format and a path. None of it reads or writes
 * process state. Case is folded only for ASCII letters, so bytes outside a–z and A–Z must match
 * exactly. Each conversion returns nullopt for a value it does not take, and the caller decides
 * whether that keeps the setting or raises an error.
 */
#include "set/setting_conversion.h"

#include <limits>

namespace vk {
namespace {

// Only a to z change; every other byte, including those above 127, is returned as it is.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

int32_t ClampToInt32(int64_t n) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Example: 2^40 becomes INT32_MAX, and -1e12 truncated becomes INT32_MIN.
  return static_cast<int32_t>(n < kMin ? kMin : (n > kMax ? kMax : n));
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Checking the sizes first lets the loop index both views without a bounds check.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::optional<bool> LogicalFromValue(const Value& value) {
  if (value.isLogical()) return value.logical;
  if (value.isText()) {
    // This is a prefix test, so "oNwards" gives true and "Offset" gives false, while " ON", "O"
    // and "OF" match neither prefix.
    if (StartsWithIgnoringCase(value.text, "ON")) return true;
    if (StartsWithIgnoringCase(value.text, "OFF")) return false;
  }
  return std::nullopt;
}

std::optional<int32_t> IntegerFromValue(const Value& value) {
  if (value.isNumber()) return ClampToInt32(value.asInteger());
  if (value.isDate()) return value.date;
  // The cast through unsigned char makes a byte such as 0xE9 give 233 rather than a negative code.
  if (value.isText() && value.text.size() == 1) return static_cast<unsigned char>(value.text[0]);
  return std::nullopt;
}

std::optional<int32_t> MatchKeyword(std::string_view text, std::span<const Keyword> keywords) {
  for (const Keyword& keyword : keywords) {
    // The first equal entry in table order wins; an empty text matches only an empty keyword.
    if (EqualsIgnoringCase(text, keyword.text)) return keyword.value;
  }
  return std::nullopt;
}

// Example: in "yy/mm/dd yyyy" the run starts at 0 and ends at the '/' at 2, a length of 2, so the
// result is false.
bool CenturyFromDateFormat(std::string_view format) {
  size_t start = format.find_first_of("Yy");
  if (start == std::string_view::npos) return false;
  size_t end = format.find_first_not_of("Yy", start);
  size_t run = (end == std::string_view::npos ? format.size() : end) - start;
  return run >= 4;
}

std::vector<std::string> SearchListFromPath(std::string_view path) {
  std::vector<std::string> entries;
  if (path.empty()) return entries;
  size_t begin = 0;
  for (;;) {
    size_t semicolon = path.find(';', begin);
    // When no semicolon is left, npos minus begin exceeds the rest, so substr takes everything to
    // the end. For "x;", begin becomes 2, which equals the size, and substr gives the trailing
    // empty entry.
    entries.emplace_back(path.substr(begin, semicolon - begin));
    if (semicolon == std::string_view::npos) return entries;
    begin = semicolon + 1;
  }
}

}  // namespace vk
