// The bytes of one field inside a record and the Value they stand for, for
// every field kind but Memo (whose bytes are a block number, memo_block.h).
// Pure functions: the record buffer goes in, no file is touched and no error
// is raised; the caller raises what the result reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/short_copy.h"
#include "base/value.h"
#include "table/field_desc.h"

namespace vk {

// The value of the field.length bytes at `bytes`, by the field's kind:
//   Character  text, the bytes exactly as stored
//   Numeric    integer (no decimals, length up to 9) or floating
//   Date       date: 'YYYYMMDD' (length 8) or a 24-bit day number (length 3)
//   Logical    true for "T", "t", "Y", "y"; false for any other byte
//   Integer    a little-endian two's-complement number of 1 to 8 bytes
//   Double     a little-endian IEEE double
Value DecodeField(const FieldDesc& field, const uint8_t* bytes);
// The same into an existing value: a text goes into the storage the value
// already has, so reading a field record after record allocates nothing.
// A Character field read into a text of its width, as a field read record
// after record is, only has its bytes copied over the text's, here inline.
void DecodeFieldInto(const FieldDesc& field, const uint8_t* bytes, Value& out);
// That case alone; false, with `out` untouched, for any other.
[[gnu::always_inline]] inline bool DecodeCharacterOfWidth(const FieldDesc& field,
                                                          const uint8_t* bytes, Value& out) {
  if (field.kind != FieldKind::Character || !out.isText() || out.text.size() != field.length) {
    return false;
  }
  CopyShort(out.text.data(), bytes, field.length);
  out.memo = false;
  return true;
}
inline void DecodeField(const FieldDesc& field, const uint8_t* bytes, Value& out) {
  if (!DecodeCharacterOfWidth(field, bytes, out)) DecodeFieldInto(field, bytes, out);
}

enum class EncodeResult : uint8_t {
  Written,
  TypeError,   // the kind does not take this value; the bytes are unchanged
  WidthError,  // too wide: a Numeric field holds stars, an Integer field is unchanged
};

// Writes the value into the field.length bytes at `bytes`. A text into a
// Character field, nearly every store, is inline: its bytes, then blanks.
EncodeResult EncodeOtherKinds(const FieldDesc& field, const Value& value, uint8_t* bytes);
// A text into a Character field: its bytes, then blanks.
[[gnu::always_inline]] inline void PutCharacterText(const FieldDesc& field,
                                                    const std::string& text, uint8_t* bytes) {
  const std::size_t length = field.length;
  // Most texts fill the field: a value read from a field as wide or wider.
  if (text.size() >= length) return CopyShort(bytes, text.data(), length);
  if (!text.empty()) CopyShort(bytes, text.data(), text.size());
  FillShort(bytes + text.size(), ' ', length - text.size());
}
inline EncodeResult EncodeField(const FieldDesc& field, const Value& value, uint8_t* bytes) {
  if (field.kind != FieldKind::Character) return EncodeOtherKinds(field, value, bytes);
  if (!value.isText()) return EncodeResult::TypeError;
  PutCharacterText(field, value.text, bytes);
  return EncodeResult::Written;
}

}  // namespace vk
