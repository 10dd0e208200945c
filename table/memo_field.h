// The block number a Memo field holds in the record: four bytes little
// endian, or up to ten digits, right-aligned with leading blanks.
#pragma once

#include <cstdint>

#include "table/field_desc.h"

namespace vk {

// The block as the field's bytes say it; it may be more than 32 bits hold.
uint64_t MemoBlockOf(const FieldDesc& field, const uint8_t* record);
void PutMemoBlock(const FieldDesc& field, uint8_t* record, uint32_t block);
// Whether the block number can be written into the field.
bool MemoBlockFits(const FieldDesc& field, uint32_t block);

}  // namespace vk
