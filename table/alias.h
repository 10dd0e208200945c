// The form of an alias, apart from the areas registered under one.
#pragma once

#include <string_view>

namespace vk {

// Alias rules: letters, digits and "_", starting with a letter or "_";
// leading blanks are skipped and the alias ends at the first blank after it.
bool IsValidAlias(std::string_view alias);

}  // namespace vk
