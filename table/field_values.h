// Field values at the name level: how the procedure reads a plain name and
// stores into a named field of the current work area.
//
// The field level, WorkArea::GetField and WorkArea::PutField (declared in
// table/work_area.h), is defined in field_values.cc beside these.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/value.h"
#include "table/field_codec.h"
#include "table/field_desc.h"
#include "table/work_areas.h"

namespace vk {

// A name the procedure reads or stores record after record. It remembers the
// field it found until what names stand for changes (another current work
// area, a table opened or closed: WorkAreaChanges), so the field list is
// searched once rather than at every use. Not shared between threads.
class FieldName {
 public:
  explicit constexpr FieldName(std::string_view name) : name_(name) {}
  std::string_view name() const { return name_; }

  // The current work area and its first field of this name; no field when
  // no table is open there or it has no such field.
  struct Found {
    WorkArea* area = nullptr;
    const FieldDesc* field = nullptr;
  };
  [[gnu::always_inline]] const Found& find() {
    return changesSeen_ == WorkAreaChanges() ? found_ : findAgain();
  }

 private:
  const Found& findAgain();

  std::string_view name_;
  uint64_t changesSeen_ = 0;  // 0: nothing found yet
  Found found_;
};

// The value of a plain name: a field of the current work area first, then a
// variable (the tool defines none). While neither exists, "Variable does not
// exist" is raised with the name as operation, and each retry looks again.
Value ReadName(std::string_view name);
// The same into an existing value, whose storage a text reuses.
void ReadName(FieldName& name, Value& value);

// Stores the value into the field of that name in the current work area. When
// there is no table, no such field, or the field refuses the store, "Variable
// does not exist" is raised with the name as operation until a retry succeeds.
void StoreField(std::string_view name, const Value& value);
void StoreField(FieldName& name, const Value& value);

// What a read or store does when its name finds no field, or the store is
// refused: raising and retrying, out of line.
void ReadNameRetrying(FieldName& name, Value& value);
void StoreFieldRetrying(FieldName& name, const Value& value);

// After a successful store the flag byte says only deleted or not; a 'D' or
// 'E' (or anything else) is thereby normalised.
inline void RewriteDeletionFlag(RecordCursor& cursor) {
  cursor.recordBuffer()[0] = cursor.deleted() ? '*' : ' ';
}

// The common cases of WorkArea::GetField and PutField, nearly every read and
// store: a Character field of a record in hand read into a text of its
// width, and a text stored into a Character field of a record already
// changed. False, with nothing done, in any other case.
[[gnu::always_inline]] inline bool GetCharacterInHand(const RecordCursor& cursor,
                                                      const FieldDesc& field, Value& out) {
  return cursor.bufferValid() &&
         DecodeCharacterOfWidth(field, cursor.recordBuffer() + field.offset, out);
}
[[gnu::always_inline]] inline bool PutCharacterInChanged(RecordCursor& cursor,
                                                         const FieldDesc& field,
                                                         const Value& value) {
  if (!cursor.recordChanged() || field.kind != FieldKind::Character || !value.isText()) {
    return false;
  }
  // Such a store always succeeds, so the flag is settled first.
  RewriteDeletionFlag(cursor);
  PutCharacterText(field, value.text, cursor.recordBuffer() + field.offset);
  return true;
}

// Inline into the procedure, so that a read or store of a name that finds
// its field costs no call in the common cases.
[[gnu::always_inline]] inline void ReadName(FieldName& name, Value& value) {
  const FieldName::Found& found = name.find();
  if (found.field != nullptr && (GetCharacterInHand(found.area->cursor(), *found.field, value) ||
                                 found.area->GetField(*found.field, value))) {
    return;
  }
  ReadNameRetrying(name, value);
}

[[gnu::always_inline]] inline void StoreField(FieldName& name, const Value& value) {
  const FieldName::Found& found = name.find();
  if (found.field != nullptr && (PutCharacterInChanged(found.area->cursor(), *found.field, value) ||
                                 found.area->PutField(*found.field, value))) {
    return;
  }
  StoreFieldRetrying(name, value);
}

}  // namespace vk
