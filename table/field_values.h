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
  const Found& find() { return current() ? found_ : findAgain(); }
  // Whether the field found last still stands for the name; there is one
  // then, so a read or store that finds it current needs no other test.
  [[gnu::always_inline]] bool current() const { return changesSeen_ == WorkAreaChanges(); }
  const Found& found() const { return found_; }

 private:
  const Found& findAgain();

  std::string_view name_;
  uint64_t changesSeen_ = 0;  // 0: nothing found yet, or no field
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

// What a read or store does beyond its common case, out of line: finding the
// name's field again, and raising and retrying when it finds none or the
// store is refused.
void ReadNameFinding(FieldName& name, Value& value);
void StoreFieldFinding(FieldName& name, const Value& value);
void ReadNameRetrying(FieldName& name, Value& value);
void StoreFieldRetrying(FieldName& name, const Value& value);

// The common cases of WorkArea::GetField and PutField, nearly every read and
// store: a Character field read into a text of its width, and a text stored
// into a Character field. The record is loaded first when the buffer does
// not hold it, and marked changed at its first store where that cannot fail
// (a loaded record in exclusive use); the rest is left to the work area.
// These are the only places here that reach into the work area's record.
//
// A read's outcome there: done, not the common case (nothing read), or the
// record could not be loaded (the failure raised already).
enum class CharacterRead : uint8_t { Done, Other, LoadFailed };
[[gnu::always_inline]] inline CharacterRead GetCharacter(RecordCursor& cursor,
                                                         const FieldDesc& field, Value& out) {
  // The test of the buffer first keeps the load out of line.
  if (!cursor.bufferValid() && !cursor.LoadRecord()) return CharacterRead::LoadFailed;
  return DecodeCharacterOfWidth(field, cursor.recordBuffer() + field.offset, out)
             ? CharacterRead::Done
             : CharacterRead::Other;
}
// False, with nothing stored, when the case is not the common one.
[[gnu::always_inline]] inline bool PutCharacter(RecordCursor& cursor, const FieldDesc& field,
                                                const Value& value) {
  if (field.kind != FieldKind::Character || !value.isText()) return false;
  if (!cursor.recordChanged() && !cursor.markLoadedRecordChanged()) return false;
  // Such a store always succeeds, so the flag is settled first.
  cursor.settleDeletionFlag();
  PutCharacterText(field, value.text, cursor.recordBuffer() + field.offset);
  return true;
}

// Inline into the procedure, so that a read or store of a name that finds
// its field costs no call in the common cases.
[[gnu::always_inline]] inline void ReadName(FieldName& name, Value& value) {
  if (!name.current()) return ReadNameFinding(name, value);
  const FieldName::Found& found = name.found();
  const CharacterRead read = GetCharacter(found.area->cursor(), *found.field, value);
  if (read == CharacterRead::Done) return;
  // A failed load is a failed read, as in GetField.
  if (read == CharacterRead::Other && found.area->GetField(*found.field, value)) return;
  ReadNameRetrying(name, value);
}

[[gnu::always_inline]] inline void StoreField(FieldName& name, const Value& value) {
  if (!name.current()) return StoreFieldFinding(name, value);
  const FieldName::Found& found = name.found();
  if (PutCharacter(found.area->cursor(), *found.field, value) ||
      found.area->PutField(*found.field, value)) {
    return;
  }
  StoreFieldRetrying(name, value);
}

}  // namespace vk
