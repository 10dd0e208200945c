/*
 * Converts between the table file's bytes and plain values, with every multi-byte number
 * little-endian. DecodeHeader checks the version byte and reads the stored facts.
 * DecodeFieldDescriptors turns the descriptor slots into a FieldList with offsets and a record
 * length. The header length places everything after the first 32 bytes: it fixes how many
 * descriptor bytes are read and where each record starts. EncodeHeader builds the 32 bytes a
 * header rewrite writes.
 */
#include "table/dbf_format.h"

#include <algorithm>
#include <limits>

namespace vk::dbf {

uint16_t ReadLE16(const uint8_t* bytes) {
  // Low byte first: bytes 0x41, 0x01 give 0x0141.
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadLE32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteLE16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

void WriteLE32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsAcceptedVersion(uint8_t version) {
  return version == kVersionPlain || version == kVersionFlagged || version == kVersionWithMemo ||
         version == kVersionWithMemoAlt;
}

std::optional<TableHeader> DecodeHeader(std::span<const uint8_t> bytes) {
  // A span shorter than 32 bytes is rejected before any offset is read, so every fixed offset
  // below stays in range.
  if (bytes.size() < kHeaderSize || !IsAcceptedVersion(bytes[kVersionOffset])) return std::nullopt;
  TableHeader header;
  header.version = bytes[kVersionOffset];
  // The year byte counts from 1900, so byte 123 gives 2023; EncodeHeader stores the year back
  // modulo 256.
  header.lastUpdateYear = 1900 + bytes[kYearOffset];
  header.lastUpdateMonth = bytes[kMonthOffset];
  header.lastUpdateDay = bytes[kDayOffset];
  header.recordCount = ReadLE32(&bytes[kRecordCountOffset]);
  header.headerLength = ReadLE16(&bytes[kHeaderLengthOffset]);
  const uint8_t flags = bytes[kTableFlagsOffset];
  header.productionIndex = (flags & kTableFlagProductionIndex) != 0;
  header.language = bytes[kLanguageOffset];
  // Two version bytes mean a memo file whatever the flags. Version 0x30 needs the memo table flag
  // as well, and version 0x03 never has one, even with that flag set.
  header.hasMemo = header.version == kVersionWithMemo || header.version == kVersionWithMemoAlt ||
                   (header.version == kVersionFlagged && (flags & kTableFlagMemo) != 0);
  return header;
}

std::size_t DescriptorSlotCount(uint16_t headerLength) {
  // A header length below 32 gives no slot instead of a wrapped subtraction: 65 gives (65 - 32) /
  // 32 = 1 slot, and 40 gives 0.
  return headerLength < kHeaderSize ? 0 : (headerLength - kHeaderSize) / kDescriptorSize;
}

namespace {

struct KindAndSize {
  FieldKind kind;
  uint16_t length;
  uint16_t decimals;
};

// The type letter with the length and decimals bytes, as the engine takes them.
std::optional<KindAndSize> TakeType(uint8_t letter, uint8_t length, uint8_t decimals) {
  switch (letter) {
    case 'C':
      // The decimals byte is the high byte of a Character length: length 0x2C with decimals 1
      // gives 44 + 256 = 300.
      return KindAndSize{FieldKind::Character, static_cast<uint16_t>(length + 256 * decimals), 0};
    case 'N':
    case 'F':
      return KindAndSize{FieldKind::Numeric, length, decimals};
    case 'D':
      return KindAndSize{FieldKind::Date, static_cast<uint16_t>(length == 3 ? 3 : 8), 0};
    case 'L':
      return KindAndSize{FieldKind::Logical, 1, 0};
    case 'M':
      return KindAndSize{FieldKind::Memo, length, 0};
    case 'I': {
      const bool kept = length == 1 || length == 2 || length == 3 || length == 4 || length == 8;
      // Integer lengths outside 1, 2, 3, 4 and 8, such as 0, 5 or 9, fall back to 4.
      return KindAndSize{FieldKind::Integer, static_cast<uint16_t>(kept ? length : 4), 0};
    }
    case '2':
      return KindAndSize{FieldKind::Integer, 2, 0};
    case '4':
      return KindAndSize{FieldKind::Integer, 4, 0};
    case '8':
    case 'B':
      return KindAndSize{FieldKind::Double, 8, decimals};
    default:
      return std::nullopt;
  }
}

// Bytes 0-9 up to the first NUL, a-z in upper case, cut at the first blank.
// Empty when the name is empty or starts with a blank.
std::string TakeName(const uint8_t* slot) {
  std::string name;
  for (std::size_t i = 0; i < kNameBytes && slot[i] != 0; ++i) {
    const char c = static_cast<char>(slot[i]);
    if (c == ' ' || c == '\t') break;
    name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return name;
}

bool IsBlankName(const std::string& name) {
  // TakeName already stops at spaces and tabs, so this is true only for an empty name or one made
  // of CR and LF bytes alone.
  return std::all_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

std::size_t DescriptorBytes(uint16_t headerLength) {
  const std::size_t slots = DescriptorSlotCount(headerLength) * kDescriptorSize;
  // The extra byte is where a terminator after the last slot would sit. Header length 65 gives 32
  // + 1 = 33, and 64 gives just 32.
  return slots + (headerLength > kHeaderSize + slots ? 1 : 0);
}

std::optional<FieldList> DecodeFieldDescriptors(std::span<const uint8_t> descriptors,
                                                uint8_t version, uint16_t headerLength) {
  const std::size_t slotCount = DescriptorSlotCount(headerLength);
  if (descriptors.size() < slotCount * kDescriptorSize) return std::nullopt;
  const auto slots = descriptors.first(slotCount * kDescriptorSize);
  std::size_t fieldCount = slotCount;
  for (std::size_t i = 0; i < slotCount; ++i) {
    // A slot whose first byte is the terminator ends the list, so the slots after it are never
    // read as fields.
    if (slots[i * kDescriptorSize] == kHeaderTerminator) {
      fieldCount = i;
      break;
    }
  }
  // Without a terminator right after the slots, the header length is cut
  // short: the records would start over the descriptors it does not count.
  // A file that ends before that byte holds no record to write.
  if (fieldCount == slotCount) {
    // With 4 descriptors and header length 128 there are 3 slots and no room after them. With 130
    // the byte after the slots is the fourth descriptor's first byte, not the terminator. Both are
    // rejected.
    const bool room = headerLength > kHeaderSize + slots.size();
    const bool otherByte = descriptors.size() > slots.size() && descriptors[slots.size()] != kHeaderTerminator;
    if (!room || otherByte) return std::nullopt;
  }

  FieldList list;
  // Byte 0 of each record is the deletion flag, so the first field sits at offset 1.
  uint32_t recordLength = 1;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const uint8_t* slot = &slots[i * kDescriptorSize];
    const uint8_t letter = slot[kTypeOffset];
    // Only in version 0x30 does a type byte 0 end the list. In any other version TakeType rejects
    // it and the table counts as corrupt.
    if (version == kVersionFlagged && letter == 0) break;
    const auto type = TakeType(letter, slot[kLengthOffset], slot[kDecimalsOffset]);
    if (!type) return std::nullopt;
    FieldDesc field;
    field.name = TakeName(slot);
    if (IsBlankName(field.name)) return std::nullopt;
    field.kind = type->kind;
    field.length = type->length;
    field.decimals = type->decimals;
    // A record longer than its 16-bit length field could not be addressed.
    if (recordLength + field.length > std::numeric_limits<uint16_t>::max()) return std::nullopt;
    // After the check the running length is at most 65535, so the cast loses nothing; 1 + 65534 =
    // 65535 is the longest record accepted.
    field.offset = static_cast<uint16_t>(recordLength);
    recordLength += field.length;
    if (field.kind == FieldKind::Memo) list.hasMemoField = true;
    list.fields.push_back(std::move(field));
  }
  // A list that a type byte 0 ended before its first field holds no field either.
  if (list.fields.empty()) return std::nullopt;
  list.recordLength = static_cast<uint16_t>(recordLength);
  return list;
}

uint32_t RecordCountFromSize(uint64_t fileSize, uint16_t headerLength, uint16_t recordLength) {
  // A zero record length would divide by zero. With header 65 and records of 10 bytes, size 94
  // gives 29 / 10 = 2, and the partial record is dropped.
  if (recordLength == 0 || fileSize <= headerLength) return 0;
  const uint64_t count = (fileSize - headerLength) / recordLength;
  // The blank record past the last one needs a number of its own.
  constexpr uint64_t kHighest = std::numeric_limits<uint32_t>::max() - 1;
  return static_cast<uint32_t>(std::min(count, kHighest));
}

uint64_t RecordOffset(uint16_t headerLength, uint16_t recordLength, uint32_t recordNumber) {
  // Record numbers start at 1. The product is taken in 64 bits, so header 65 and length 10 put
  // record 3 at 85, and huge record numbers do not wrap.
  return headerLength + (static_cast<uint64_t>(recordNumber) - 1) * recordLength;
}

void FillBlankRecord(const std::vector<FieldDesc>& fields, std::span<uint8_t> record) {
  // Every byte starts blank, the deletion flag included. The span must cover each field's offset
  // plus its length.
  std::fill(record.begin(), record.end(), uint8_t{' '});
  for (const FieldDesc& field : fields) {
    const bool binary = (field.kind == FieldKind::Memo && field.length == 4) ||
                        (field.kind == FieldKind::Date && field.length == 3) ||
                        field.kind == FieldKind::Integer || field.kind == FieldKind::Double;
    if (binary) {
      std::fill_n(record.begin() + field.offset, field.length, uint8_t{0});
    }
  }
}

// 'D' counts both as encrypted here and as deleted in FlagMeansDeleted.
bool FlagHasEncryptedMark(uint8_t flag) { return flag == 'D' || flag == 'E'; }

bool FlagMeansDeleted(uint8_t flag) { return flag == '*' || flag == 'D'; }

std::array<uint8_t, kHeaderSize> EncodeHeader(const HeaderImage& image) {
  // Value-initialised, so every byte not set below, the reserved ones included, is zero.
  std::array<uint8_t, kHeaderSize> bytes{};
  bytes[kVersionOffset] = image.version;
  bytes[kYearOffset] = static_cast<uint8_t>((image.year - 1900) & 0xFF);
  bytes[kMonthOffset] = static_cast<uint8_t>(image.month);
  bytes[kDayOffset] = static_cast<uint8_t>(image.day);
  WriteLE32(&bytes[kRecordCountOffset], image.recordCount);
  WriteLE16(&bytes[kHeaderLengthOffset], image.headerLength);
  WriteLE16(&bytes[kRecordLengthOffset], image.recordLength);
  uint8_t flags = image.productionIndex ? kTableFlagProductionIndex : 0;
  // The memo bit is written only for version 0x30, the one version whose memo need DecodeHeader
  // takes from that bit.
  if (image.hasMemo && image.version == kVersionFlagged) flags |= kTableFlagMemo;
  bytes[kTableFlagsOffset] = flags;
  bytes[kLanguageOffset] = image.language;
  return bytes;
}

}  // namespace vk::dbf
