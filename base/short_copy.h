// Copies and fills of a few dozen bytes, the width of a field, without a call
// into the C library: such a call costs more than the copy itself. Longer
// runs still go to memcpy and memset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vk {

namespace short_copy {

// One unaligned chunk of N bytes (16 at most, the widest move every x86-64
// has); the compiler makes it a single move.
template <std::size_t N>
[[gnu::always_inline]] inline void Chunk(uint8_t* to, const uint8_t* from) {
  uint8_t chunk[N];
  std::memcpy(chunk, from, N);
  std::memcpy(to, chunk, N);
}

template <std::size_t N>
[[gnu::always_inline]] inline void FillChunk(uint8_t* to, uint8_t byte) {
  std::memset(to, byte, N);
}

// The longest run copied inline: two chunks of 16 from each end cover it.
inline constexpr std::size_t kInlineLimit = 64;

}  // namespace short_copy

// memcpy for buffers that do not overlap. Up to 64 bytes are copied in
// chunks of 16, 8 or 4, the largest that fits, half of them from each end,
// overlapping in the middle where the length is not a multiple of it.
[[gnu::always_inline]] inline void CopyShort(void* toBytes, const void* fromBytes, std::size_t n) {
  using short_copy::Chunk;
  auto* to = static_cast<uint8_t*>(toBytes);
  const auto* from = static_cast<const uint8_t*>(fromBytes);
  // The widths of most fields first.
  if (n > 32) {
    if (n > short_copy::kInlineLimit) {
      std::memcpy(to, from, n);
    } else {
      Chunk<16>(to, from);
      Chunk<16>(to + 16, from + 16);
      Chunk<16>(to + n - 32, from + n - 32);
      Chunk<16>(to + n - 16, from + n - 16);
    }
  } else if (n >= 16) {
    Chunk<16>(to, from);
    Chunk<16>(to + n - 16, from + n - 16);
  } else if (n >= 8) {
    Chunk<8>(to, from);
    Chunk<8>(to + n - 8, from + n - 8);
  } else if (n >= 4) {
    Chunk<4>(to, from);
    Chunk<4>(to + n - 4, from + n - 4);
  } else if (n != 0) {
    // 1 to 3 bytes: the first, the middle and the last.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// memset of n bytes with `byte`, by the same scheme.
[[gnu::always_inline]] inline void FillShort(void* toBytes, uint8_t byte, std::size_t n) {
  using short_copy::FillChunk;
  auto* to = static_cast<uint8_t*>(toBytes);
  // Most fills are of nothing: a text as wide as its field.
  if (n == 0) return;
  if (n > 32) {
    if (n > short_copy::kInlineLimit) {
      std::memset(to, byte, n);
    } else {
      FillChunk<16>(to, byte);
      FillChunk<16>(to + 16, byte);
      FillChunk<16>(to + n - 32, byte);
      FillChunk<16>(to + n - 16, byte);
    }
  } else if (n >= 16) {
    FillChunk<16>(to, byte);
    FillChunk<16>(to + n - 16, byte);
  } else if (n >= 8) {
    FillChunk<8>(to, byte);
    FillChunk<8>(to + n - 8, byte);
  } else if (n >= 4) {
    FillChunk<4>(to, byte);
    FillChunk<4>(to + n - 4, byte);
  } else {
    to[0] = byte;
    to[n / 2] = byte;
    to[n - 1] = byte;
  }
}

}  // namespace vk
