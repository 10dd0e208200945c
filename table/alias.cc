/*
 * Checks only the form of an alias, with no lookup of areas, in plain ASCII.
 */
#include "table/alias.h"

#include <cstddef>

namespace vk {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipLeadingSpaces(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

bool IsValidAlias(std::string_view alias) {
  const std::string_view text = SkipLeadingSpaces(alias);
  // Empty or all-blank text fails, and so does a leading digit, so "2024" is rejected. " _A1 x"
  // passes, because checking stops at the blank after "_A1".
  if (text.empty() || !(IsLetter(text[0]) || text[0] == '_')) return false;
  for (std::size_t i = 1; i < text.size() && text[i] != ' '; ++i) {
    if (!(IsLetter(text[i]) || IsDigit(text[i]) || text[i] == '_')) return false;
  }
  return true;
}

}  // namespace vk
