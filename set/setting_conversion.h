// The value rules of the settings operation, free of any state: how a new
// value turns into a logical, an integer or a keyword, and what a date format
// and a search path derive.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace vk {

// A logical as it is; a text beginning with "ON" (2 or more characters) or
// "OFF" (3 or more), in any case. nullopt: the setting stays as it was.
std::optional<bool> LogicalFromValue(const Value& value);

// A number truncated toward zero (held within 32 bits), a date's day number,
// or the code of a one-character text. nullopt for any other value.
std::optional<int32_t> IntegerFromValue(const Value& value);

struct Keyword {
  std::string_view text;
  int32_t value;
};
// The keyword equal to the text over its whole length, in any case.
std::optional<int32_t> MatchKeyword(std::string_view text, std::span<const Keyword> keywords);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// True when the first unbroken run of Y or y letters has 4 or more letters.
bool CenturyFromDateFormat(std::string_view format);

// The entries between semicolons, in order, untrimmed, empty ones kept.
// An empty path gives no entries.
std::vector<std::string> SearchListFromPath(std::string_view path);

}  // namespace vk
