/*
 * Converts the bytes of one record field to a Value and back, for each field kind except Memo.
 * Small helpers read and write little-endian integers of 1 to 8 bytes and view bytes as text; the
 * Decode helpers pick an integer or floating value and its display width; the Encode helpers check
 * the value's kind and size and report an EncodeResult instead of raising anything. DecodeField
 * and EncodeOtherKinds dispatch on the field kind, and DecodeFieldInto reuses an existing text
 * value's storage for Character fields.
 */
#include "table/field_codec.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "base/date_text.h"
#include "base/number_text.h"

namespace vk {

namespace {

// ---------------------------------------------------------------------------
// Little-endian numbers of 1 to 8 bytes

uint64_t ReadLittleEndian(const uint8_t* bytes, int count) {
  // Walks from the last byte to the first, so bytes[0] ends up lowest: {0x52, 0x8A, 0x25} with
  // count 3 gives 0x258A52.
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

int64_t ReadSignedLittleEndian(const uint8_t* bytes, int count) {
  const uint64_t value = ReadLittleEndian(bytes, count);
  // For count 3 this is 40: 0x800000 shifted up puts its top bit at bit 63, and the shift back
  // gives -8388608; for count 8 both shifts are by 0.
  const int unusedBits = 64 - 8 * count;
  // Shift the sign bit to the top and back, extending it.
  return static_cast<int64_t>(value << unusedBits) >> unusedBits;
}

// Lowest byte first; bits beyond count bytes are dropped, so 0x7F258A52 in 3 bytes is 52 8A 25.
void WriteLittleEndian(uint64_t value, int count, uint8_t* bytes) {
  for (int i = 0; i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

std::string_view AsText(const uint8_t* bytes, int count) {
  return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(count)};
}

char* AsChars(uint8_t* bytes) { return reinterpret_cast<char*>(bytes); }

constexpr int kDateTextLength = 8;
constexpr int kDateBinaryLength = 3;
constexpr int kDoubleLength = 8;
constexpr int kWidestInteger = 8;

// ---------------------------------------------------------------------------
// Reading

Value DecodeNumeric(const FieldDesc& field, const uint8_t* bytes) {
  // Length and decimals decide the kind: no decimals and at most 9 bytes gives an integer whose
  // width is the field length; otherwise a floating value whose width counts integer positions
  // only, e.g. length 6 with 2 decimals gives 6 - 2 - 1 = 3.
  const Value parsed = TextToNumber(AsText(bytes, field.length));
  const int length = field.length;
  const int decimals = field.decimals;
  if (decimals == 0 && length <= 9) return Value::Integer(parsed.asInteger(), length);
  const double number = parsed.asDouble();
  const int32_t width = decimals > 0 ? length - decimals - 1 : length;
  return Value::Floating(number, FloatingDisplayWidth(width, number), decimals);
}

Value DecodeDate(const FieldDesc& field, const uint8_t* bytes) {
  // Only length 3 is binary; every other length is read as 8 date characters.
  if (field.length == kDateBinaryLength) {
    return Value::Date(static_cast<int32_t>(ReadLittleEndian(bytes, kDateBinaryLength)));
  }
  return Value::Date(DateFromText(AsText(bytes, kDateTextLength)));
}

// Integer fields have 1, 2, 3, 4 or 8 bytes; nothing wider is ever touched.
int IntegerLength(const FieldDesc& field) {
  return field.length < kWidestInteger ? field.length : kWidestInteger;
}

Value DecodeInteger(const FieldDesc& field, const uint8_t* bytes) {
  const int length = IntegerLength(field);
  // 3 and 4 bytes keep the default 10.
  int32_t width = 10;
  if (length == 1) width = 4;
  if (length == 2) width = 6;
  if (length == 8) width = 20;
  return Value::Integer(ReadSignedLittleEndian(bytes, length), width);
}

Value DecodeDouble(const FieldDesc& field, const uint8_t* bytes) {
  double number = 0.0;
  // The 8 bytes are assembled as an integer first and then copied bit for bit into the double.
  const uint64_t bits = ReadLittleEndian(bytes, kDoubleLength);
  std::memcpy(&number, &bits, sizeof number);
  const int decimals = field.decimals;
  // 20 positions less the decimals and the point: 2 decimals give 17, 19 decimals give 0.
  const int32_t width = decimals > 0 ? 20 - (decimals + 1) : 20;
  return Value::Floating(number, FloatingDisplayWidth(width, number), decimals);
}

// ---------------------------------------------------------------------------
// Writing

void EncodeDate(const FieldDesc& field, int32_t day, uint8_t* bytes) {
  if (field.length == kDateBinaryLength) {
    // The day is cast to unsigned and only its low 3 bytes are written; other lengths get the date
    // text.
    WriteLittleEndian(static_cast<uint32_t>(day), kDateBinaryLength, bytes);
  } else {
    DateToText(day, AsChars(bytes));
  }
}

// The bytes a signed number needs: 1, 2, 3, 4 or else 8.
int IntegerSize(int64_t number) {
  // A size fits numbers from -2^(8*size-1) up to 2^(8*size-1) - 1: 127 needs 1, 128 needs 2, 2^31
  // falls through to 8.
  for (int size = 1; size <= 4; ++size) {
    const int64_t limit = int64_t{1} << (8 * size - 1);
    if (number >= -limit && number < limit) return size;
  }
  return kWidestInteger;
}

EncodeResult EncodeInteger(const FieldDesc& field, const Value& value, uint8_t* bytes) {
  int64_t number = value.integer;
  // A floating value is truncated toward zero (-2.9 becomes -2) and must lie in [-2^63, 2^63)
  // before the cast, or the cast would be undefined.
  if (value.kind == ValueKind::Floating) {
    const double whole = std::trunc(value.floating);
    // NaN fails both comparisons: too wide for every field.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
      return EncodeResult::WidthError;
    }
    number = static_cast<int64_t>(whole);
  }
  const int length = IntegerLength(field);
  // Checked before any byte is written, so a WidthError leaves the field unchanged; at length 8
  // every int64 fits.
  if (IntegerSize(number) > length) return EncodeResult::WidthError;
  WriteLittleEndian(static_cast<uint64_t>(number), length, bytes);
  return EncodeResult::Written;
}

void EncodeDouble(const Value& value, uint8_t* bytes) {
  // Integer values are converted as well: -2 is stored as bytes ending 00 C0.
  const double number = value.asDouble();
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  WriteLittleEndian(bits, kDoubleLength, bytes);
}

}  // namespace

// Any other field kind, or a target that is not text, is replaced whole by a fresh value.
void DecodeFieldInto(const FieldDesc& field, const uint8_t* bytes, Value& out) {
  if (field.kind != FieldKind::Character || !out.isText()) {
    out = DecodeField(field, bytes);
    return;
  }
  // A text value has nothing but its bytes and the memo mark; this one gets
  // the field's width.
  out.text.assign(AsText(bytes, field.length));
  // The earlier text may have been a memo text; a field's text never is.
  out.memo = false;
}

Value DecodeField(const FieldDesc& field, const uint8_t* bytes) {
  switch (field.kind) {
    case FieldKind::Character:
      return Value::Text(std::string(AsText(bytes, field.length)));
    case FieldKind::Numeric:
      return DecodeNumeric(field, bytes);
    case FieldKind::Date:
      return DecodeDate(field, bytes);
    case FieldKind::Logical: {
      const uint8_t c = bytes[0];
      // Only these four bytes mean true; 'F', 'N', a blank or any other byte reads as false.
      return Value::Logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case FieldKind::Integer:
      return DecodeInteger(field, bytes);
    case FieldKind::Double:
      return DecodeDouble(field, bytes);
    case FieldKind::Memo:  // the memo layer's business
      break;
  }
  return Value::Nil();
}

// Each case checks the value's kind before touching a byte, so a TypeError leaves the field as it
// was.
EncodeResult EncodeOtherKinds(const FieldDesc& field, const Value& value, uint8_t* bytes) {
  switch (field.kind) {
    case FieldKind::Numeric:
      if (!value.isNumber()) return EncodeResult::TypeError;
      // On overflow the text is already all stars.
      return NumberToText(value, field.length, field.decimals, AsChars(bytes))
                 ? EncodeResult::Written
                 : EncodeResult::WidthError;
    case FieldKind::Date:
      if (!value.isDate()) return EncodeResult::TypeError;
      EncodeDate(field, value.date, bytes);
      return EncodeResult::Written;
    case FieldKind::Logical:
      if (!value.isLogical()) return EncodeResult::TypeError;
      bytes[0] = value.logical ? 'T' : 'F';
      return EncodeResult::Written;
    case FieldKind::Integer:
      if (!value.isNumber()) return EncodeResult::TypeError;
      return EncodeInteger(field, value, bytes);
    case FieldKind::Double:
      if (!value.isNumber()) return EncodeResult::TypeError;
      EncodeDouble(value, bytes);
      return EncodeResult::Written;
    // Both fall through to TypeError: Character values are stored by EncodeField before it calls
    // here.
    case FieldKind::Character:  // EncodeField's own
    case FieldKind::Memo:       // the memo layer's business
      break;
  }
  return EncodeResult::TypeError;
}

}  // namespace vk
