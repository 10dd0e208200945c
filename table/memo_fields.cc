// Memo fields of the current record: the field names a block of the memo
// file (memo_field.h), whose text the memo store reads and writes.
#include <cstdint>
#include <limits>
#include <optional>

#include "table/area_error.h"
#include "table/memo_field.h"
#include "table/work_area.h"

namespace vk {

namespace {

// The memo header names the next free block in 32 bits, so a memo file ends
// by block 0xFFFFFFFF, a little under 2 TiB (the engine appends no text that
// would pass it): a field that names that block or a later one names no text.
constexpr uint64_t kBlockLimit = std::numeric_limits<uint32_t>::max();

}  // namespace

std::optional<uint32_t> WorkArea::memoReference(const FieldDesc& field) {
  const uint64_t block = MemoBlockOf(field, cursor_.recordBuffer());
  if (block < kBlockLimit) return static_cast<uint32_t>(block);
  // Only Quit: read as empty, the text would be stored empty in its place.
  Error error = MakeAreaError(area_errors::kCorruption, area_errors::kCorruptionSub, table_.name(),
                              0, 0);
  (void)raiseAreaError(*this, error);
  return std::nullopt;
}

std::string WorkArea::ReadMemo(int fieldNumber) {
  const std::optional<uint32_t> reference = memoReference(fields()[fieldNumber - 1]);
  return memo_.readText(reference.value_or(0));
}

std::size_t WorkArea::MemoLength(int fieldNumber) {
  const std::optional<uint32_t> reference = memoReference(fields()[fieldNumber - 1]);
  return memo_.textLength(reference.value_or(0));
}

bool WorkArea::WriteMemo(int fieldNumber, std::string_view text) {
  const FieldDesc& field = fields()[fieldNumber - 1];
  if (text.empty()) {
    PutMemoBlock(field, cursor_.recordBuffer(), 0);
    return true;
  }
  // The field's old block decides whether the text goes in place.
  const std::optional<uint32_t> reference = memoReference(field);
  if (!reference) return false;

  // The records the area has left reach the table file before the memo file
  // changes under them: otherwise a process killed after the rewrite in
  // place would leave records on disk that name overwritten texts and not
  // the copies that the held records name.
  if (!cursor_.WriteHeldRecords()) return false;

  // Before a text goes over the field's old one, the record in hand reaches
  // the table file: the record on disk names only the old block, while the
  // record in hand may name the one other copy of its text (AUTO's copy of
  // KOMU's, before KOMU takes TRASA's). So each original text of the record
  // stays named on disk by one of its fields, whenever the process ends.
  const auto beforeInPlace = [this] {
    return !cursor_.recordChanged() || cursor_.writeRecordInHand();
  };
  uint32_t block = *reference;
  if (!memo_.writeText(field, text, block, beforeInPlace)) return false;
  PutMemoBlock(field, cursor_.recordBuffer(), block);
  return true;
}

}  // namespace vk
