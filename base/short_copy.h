// Copies and fills of a few bytes, as field values make them record after
// record: from 16 to 64 bytes they are two overlapping moves of a fixed size
// in place, which cost less than a call into the C library; other lengths
// go there.
#pragma once

#include <cstddef>
#include <cstring>

namespace vk {

namespace short_copy {

// The first and last `kSize` bytes, both read before either is written.
template <std::size_t kSize>
inline void MoveEnds(unsigned char* out, const unsigned char* in, std::size_t count) {
  unsigned char head[kSize];
  unsigned char tail[kSize];
  std::memcpy(head, in, kSize);
  std::memcpy(tail, in + count - kSize, kSize);
  std::memcpy(out, head, kSize);
  std::memcpy(out + count - kSize, tail, kSize);
}

}  // namespace short_copy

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
