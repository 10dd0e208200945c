#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace vk {
namespace {

// Every length around the moves' sizes, at an odd offset, with guard bytes
// on both sides: the copy and the fill touch those bytes and no others.
TEST(ShortCopyTest, EveryLengthCopiesAndFillsExactlyItsBytes) {
  constexpr std::size_t kGuard = 40;
  for (std::size_t count = 0; count <= 80; ++count) {
    std::vector<unsigned char> from(count + 2 * kGuard);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<unsigned char>(i * 7 + 1);
    std::vector<unsigned char> to(count + 2 * kGuard, 0xEE);
    CopyShort(to.data() + kGuard, from.data() + kGuard + 3, count);
    std::vector<unsigned char> filled(count + 2 * kGuard, 0xEE);
    FillShort(filled.data() + kGuard, ' ', count);
    for (std::size_t i = 0; i < to.size(); ++i) {
      const bool inside = i >= kGuard && i < kGuard + count;
      ASSERT_EQ(to[i], inside ? from[i + 3] : 0xEE) << "copy of " << count << " at " << i;
      ASSERT_EQ(filled[i], inside ? ' ' : 0xEE) << "fill of " << count << " at " << i;
    }
  }
}

}  // namespace
}  // namespace vk
