// Copies and fills of a few bytes, as field values make them record after
// record: from 16 to 64 bytes they are two overlapping moves of a fixed size
// in place, which cost less than a call into the C library; other lengths
// go there.
#pragma once

#include <cstddef>
#include <cstring>

namespace vk {

namespace short_copy {

// The first and last `kSize` bytes: the two moves overlap in `to` where the
// count is less than twice the size, and write the same bytes there.
template <std::size_t kSize>
inline void MoveEnds(unsigned char* out, const unsigned char* in, std::size_t count) {
  std::memcpy(out, in, kSize);
  std::memcpy(out + count - kSize, in + count - kSize, kSize);
}

}  // namespace short_copy

// As memcpy: `to` and `from` do not overlap.
inline void CopyShort(void* to, const void* from, std::size_t count) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (count >= 16 && count <= 32) {
    short_copy::MoveEnds<16>(out, in, count);
  } else if (count > 32 && count <= 64) {
    short_copy::MoveEnds<32>(out, in, count);
  } else {
    std::memcpy(out, in, count);
  }
}

inline void FillShort(void* to, unsigned char byte, std::size_t count) {
  auto* out = static_cast<unsigned char*>(to);
  if (count >= 16 && count <= 32) {
    unsigned char bytes[16];
    std::memset(bytes, byte, sizeof bytes);
    std::memcpy(out, bytes, sizeof bytes);
    std::memcpy(out + count - sizeof bytes, bytes, sizeof bytes);
  } else {
    std::memset(out, byte, count);
  }
}

}  // namespace vk
