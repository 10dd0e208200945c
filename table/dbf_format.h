// The byte layout of a table file: the 32-byte header, the 32-byte field
// descriptors, the records with their deletion flag and the end-of-file byte.
// Pure functions over bytes: the work area reads and writes the file and
// passes the bytes through here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "table/field_desc.h"

namespace vk::dbf {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;

// Header offsets.
inline constexpr std::size_t kVersionOffset = 0;
inline constexpr std::size_t kYearOffset = 1;
inline constexpr std::size_t kMonthOffset = 2;
inline constexpr std::size_t kDayOffset = 3;
inline constexpr std::size_t kRecordCountOffset = 4;
inline constexpr std::size_t kHeaderLengthOffset = 8;
inline constexpr std::size_t kRecordLengthOffset = 10;
inline constexpr std::size_t kTableFlagsOffset = 28;
inline constexpr std::size_t kLanguageOffset = 29;

// Descriptor offsets.
inline constexpr std::size_t kNameBytes = 10;  // byte 10 of the name is never part of it
inline constexpr std::size_t kTypeOffset = 11;
inline constexpr std::size_t kLengthOffset = 16;
inline constexpr std::size_t kDecimalsOffset = 17;

inline constexpr uint8_t kHeaderTerminator = 0x0D;
inline constexpr uint8_t kEndOfFile = 0x1A;

inline constexpr uint8_t kTableFlagProductionIndex = 1;
inline constexpr uint8_t kTableFlagMemo = 2;

inline constexpr uint8_t kVersionPlain = 0x03;
inline constexpr uint8_t kVersionFlagged = 0x30;  // memo flag in the table flags; type 0 ends the list
inline constexpr uint8_t kVersionWithMemo = 0x83;
inline constexpr uint8_t kVersionWithMemoAlt = 0xF5;
inline constexpr uint8_t kVersionFlaggedAlt = 0x31;  // never opened, kept by a header rewrite

uint16_t ReadLE16(const uint8_t* bytes);
uint32_t ReadLE32(const uint8_t* bytes);
void WriteLE16(uint8_t* bytes, uint16_t value);
void WriteLE32(uint8_t* bytes, uint32_t value);

bool IsAcceptedVersion(uint8_t version);

struct TableHeader {
  uint8_t version = 0;
  int lastUpdateYear = 1900;
  uint8_t lastUpdateMonth = 0;
  uint8_t lastUpdateDay = 0;
  uint32_t recordCount = 0;  // as stored; never trusted
  uint16_t headerLength = 0;
  bool productionIndex = false;
  uint8_t language = 0;
  bool hasMemo = false;  // by the version byte and table flags; a Memo field adds to it
};

// nullopt when fewer than 32 bytes are given or the version byte is not accepted.
std::optional<TableHeader> DecodeHeader(std::span<const uint8_t> bytes);

// Descriptor slots that fit between the header and the header length.
std::size_t DescriptorSlotCount(uint16_t headerLength);
// The bytes after the 32-byte header that the field list is read from: the
// slots, and the byte after them when the header has one.
std::size_t DescriptorBytes(uint16_t headerLength);

struct FieldList {
  std::vector<FieldDesc> fields;
  uint16_t recordLength = 1;
  bool hasMemoField = false;
};

// Builds the field list from the bytes after the header: the descriptor
// slots of a header of `headerLength` bytes, then, if the file holds it, the
// byte after them. nullopt when the table is corrupt: slots cut short, no
// field, a type letter that is not accepted, a name that is empty or blank,
// a record longer than 65535 bytes, or, when no slot holds the terminator,
// a header that has no terminator right after its last slot.
std::optional<FieldList> DecodeFieldDescriptors(std::span<const uint8_t> descriptors,
                                                uint8_t version, uint16_t headerLength);

// (file size - header length) / record length, 0 for a file shorter than its
// header, at most the highest count whose blank record still has a number.
uint32_t RecordCountFromSize(uint64_t fileSize, uint16_t headerLength, uint16_t recordLength);

// Offset of record n: header length + (n - 1) x record length.
uint64_t RecordOffset(uint16_t headerLength, uint16_t recordLength, uint32_t recordNumber);

// The blank record: a blank flag byte, blanks in every field except binary
// ones (Memo of length 4, Date of length 3, Integer, Double), which get zeros.
void FillBlankRecord(const std::vector<FieldDesc>& fields, std::span<uint8_t> record);

// Deletion flag byte as read.
bool FlagMeansDeleted(uint8_t flag);
bool FlagHasEncryptedMark(uint8_t flag);

struct HeaderImage {
  uint8_t version = kVersionPlain;
  int year = 1900;
  int month = 1;
  int day = 1;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  bool productionIndex = false;
  bool hasMemo = false;
  uint8_t language = 0;
};

// The 32 bytes a header rewrite writes; reserved bytes are zero.
std::array<uint8_t, kHeaderSize> EncodeHeader(const HeaderImage& image);

}  // namespace vk::dbf
