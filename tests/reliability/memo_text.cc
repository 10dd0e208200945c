/*
 * Reads the memo text that a field's digits point to, for checking the memo file a run left.
 */
#include "tests/reliability/memo_text.h"

#include <cstddef>
#include <cstdint>

namespace vk {

std::string MemoText(const std::string& memo, std::string_view field) {
  uint64_t block = 0;
  for (char c : field) {
    if (c >= '0' && c <= '9') block = block * 10 + static_cast<uint64_t>(c - '0');
  }
  // Block 0, or a block starting at or past the end, reads as empty; block 3 would start at byte
  // 1536.
  if (block == 0 || block * 512 >= memo.size()) return {};
  const auto start = static_cast<std::size_t>(block * 512);  // inside the memo bytes
  const std::size_t end = memo.find('\x1A', start);
  return memo.substr(start, (end == std::string::npos ? memo.size() : end) - start);
}

}  // namespace vk
