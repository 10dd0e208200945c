#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace vk {
namespace {

constexpr std::size_t kGuard = 40;  // bytes around the target that must stay as they were
constexpr uint8_t kUntouched = 0xEE;
constexpr std::size_t kLongest = 2 * short_copy::kInlineLimit + 3;

using Buffer = std::array<uint8_t, kGuard + kLongest + kGuard>;

Buffer Untouched() {
  Buffer buffer;
  buffer.fill(kUntouched);
  return buffer;
}

// Every length from nothing to beyond the inline limit, at every alignment of
// the target within a chunk: each way of splitting a copy into chunks must
// write exactly the n bytes, and nothing before or after them.
TEST(ShortCopyTest, CopiesExactlyTheBytesAtEveryLengthAndAlignment) {
  std::array<uint8_t, kLongest + 32> source;
  std::iota(source.begin(), source.end(), uint8_t{1});
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t n = 0; n <= kLongest; ++n) {
      Buffer got = Untouched();
      // The source and the target at different alignments.
      const std::size_t at = kGuard - offset / 2;
      CopyShort(got.data() + at, source.data() + offset, n);
      Buffer want = Untouched();
      std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(offset), n,
                  want.begin() + static_cast<std::ptrdiff_t>(at));
      ASSERT_EQ(got, want) << "length " << n << ", source offset " << offset;
    }
  }
}

TEST(ShortCopyTest, FillsExactlyTheBytesAtEveryLengthAndAlignment) {
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t n = 0; n <= kLongest; ++n) {
      Buffer got = Untouched();
      FillShort(got.data() + kGuard - offset, ' ', n);
      Buffer want = Untouched();
      std::fill_n(want.begin() + static_cast<std::ptrdiff_t>(kGuard - offset), n, uint8_t{' '});
      ASSERT_EQ(got, want) << "length " << n << ", target offset " << offset;
    }
  }
}

}  // namespace
}  // namespace vk
