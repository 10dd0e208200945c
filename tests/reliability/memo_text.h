// Reading a memo text the way the engine does, for checking what a run left.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// The text that a 10-byte memo field (block number in digits) points to in
// the memo file's bytes: from its block to the first 0x1A or the end.
std::string MemoText(const std::string& memo, std::string_view field);

}  // namespace vk
