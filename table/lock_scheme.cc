/*
 * Maps a lock scheme number to a base offset and span, then places the header, record and
 * whole-file locks relative to that base. Every range but the file lock is one byte long.
 */
#include "table/lock_scheme.h"

namespace vk {

namespace {

struct Base {
  uint64_t headerByte;
  uint64_t size;
};

enum class RecordPlace { AfterBase, AtRecordOffset, BelowBase };

struct Scheme {
  Base base;
  RecordPlace place;
};

Scheme SchemeOf(const LockLayout& layout) {
  switch (layout.scheme) {
    case 3:
      if (layout.productionIndex) return {{2147483646ULL, 134217727ULL}, RecordPlace::BelowBase};
      return {{1073741824ULL, 1073741821ULL}, RecordPlace::AtRecordOffset};
    case 4:
      return {{4000000000ULL, 294967295ULL}, RecordPlace::AfterBase};
    case 5:
      return {{(1ULL << 63) - (1ULL << 32) + 1, 2147483646ULL}, RecordPlace::AfterBase};
    default:  // 1 and 2
      return {{1000000000ULL, 1000000000ULL}, RecordPlace::AfterBase};
  }
}

}  // namespace

LockRange LockLayout::header() const { return {SchemeOf(*this).base.headerByte, 1}; }

LockRange LockLayout::record(uint32_t recordNumber) const {
  const Scheme s = SchemeOf(*this);
  switch (s.place) {
    case RecordPlace::AtRecordOffset:
      // Record n sits at the header byte plus its own file offset. For example, header length 66,
      // record length 4 and record 3 give 1073741824 + 66 + 8 = 1073741898.
      return {s.base.headerByte + headerLength +
                  (static_cast<uint64_t>(recordNumber) - 1) * recordLength,
              1};
    case RecordPlace::BelowBase:
      // Records count down from the header byte, for example record 5 at 2147483641, and the file
      // lock spans the bytes just below it.
      return {s.base.headerByte - recordNumber, 1};
    case RecordPlace::AfterBase:
      break;
  }
  return {s.base.headerByte + recordNumber, 1};
}

LockRange LockLayout::file() const {
  const Scheme s = SchemeOf(*this);
  if (s.place == RecordPlace::BelowBase) return {s.base.headerByte - s.base.size, s.base.size};
  return {s.base.headerByte + 1, s.base.size};
}

}  // namespace vk
