#include "table/memo_field.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "table/dbf_format.h"

namespace vk {

namespace {

constexpr std::size_t kBinaryBlockField = 4;
constexpr std::size_t kDigitsBlockField = 10;

}  // namespace

uint64_t MemoBlockOf(const FieldDesc& field, const uint8_t* record) {
  const uint8_t* bytes = record + field.offset;
  if (field.length == kBinaryBlockField) return dbf::ReadLE32(bytes);
  // Every digit counts, wherever it stands; blanks and other bytes are skipped.
  // Ten digits may say more than 32 bits hold, which must not wrap round to
  // another text's block.
  uint64_t block = 0;
  const std::size_t width = std::min<std::size_t>(field.length, kDigitsBlockField);
  for (std::size_t i = 0; i < width; ++i) {
    if (bytes[i] >= '0' && bytes[i] <= '9') block = block * 10 + (bytes[i] - '0');
  }
  return block;
}

void PutMemoBlock(const FieldDesc& field, uint8_t* record, uint32_t block) {
  uint8_t* bytes = record + field.offset;
  if (field.length == kBinaryBlockField) {
    dbf::WriteLE32(bytes, block);
    return;
  }
  // Right-aligned digits with leading blanks; block 0 is all blanks. A field
  // shorter than ten bytes keeps its digits inside itself.
  const std::size_t width = std::min<std::size_t>(field.length, kDigitsBlockField);
  std::memset(bytes, ' ', width);
  if (block == 0) return;
  const std::string digits = std::to_string(block);
  std::memcpy(bytes + width - digits.size(), digits.data(), digits.size());
}

bool MemoBlockFits(const FieldDesc& field, uint32_t block) {
  if (field.length == kBinaryBlockField) return true;
  const std::size_t width = std::min<std::size_t>(field.length, kDigitsBlockField);
  return std::to_string(block).size() <= width;
}

}  // namespace vk
