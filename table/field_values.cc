// Reading and storing field values of the current record.
//
// Every read and store works on the record buffer: the record is loaded first
// when the buffer does not hold it, and a store marks the record changed
// before it changes a byte, so the record is written back whole when the work
// area leaves it. Memo fields go through the memo layer (ReadMemo, WriteMemo);
// every other kind through the field codec.
#include "table/field_values.h"

#include <cstdint>
#include <optional>
#include <string>

#include "error/launch.h"
#include "table/area_error.h"
#include "table/field_codec.h"
#include "table/work_area.h"
#include "table/work_areas.h"

namespace vk {

namespace {

constexpr uint16_t kDataTypeError = 33, kDataTypeErrorSub = 1020;
constexpr uint16_t kNoVariable = 14, kNoVariableSub = 1003;

// A value the field refuses, or one too wide for it: only "Default" may
// answer, and the store goes on whatever the answer.
void RaiseValueError(WorkArea& area, uint16_t genCode, uint16_t subCode) {
  Error error = MakeAreaError(genCode, subCode, "", 0, kCanDefault);
  (void)raiseAreaError(area, error);
}

int NumberOf(const WorkArea& area, const FieldDesc& field) {
  return static_cast<int>(&field - area.fields().data()) + 1;
}

enum class StoreStart : uint8_t { Failed, NoRecord, Ready };

// Loads the record and marks it changed before any byte of it changes.
// Inline: the first store of every record starts here.
[[gnu::always_inline]] inline StoreStart StartStore(RecordCursor& cursor) {
  if (!cursor.LoadRecord()) return StoreStart::Failed;
  // Past the last record there is nothing to change: the store is a no-op.
  if (!cursor.positioned()) return StoreStart::NoRecord;
  if (!cursor.recordChanged() && !cursor.MarkRecordChanged()) return StoreStart::Failed;
  return StoreStart::Ready;
}

bool PutMemoValue(WorkArea& area, int fieldNumber, const Value& value) {
  if (!value.isText()) {
    RaiseValueError(area, kDataTypeError, kDataTypeErrorSub);
    return false;
  }
  const StoreStart start = StartStore(area.cursor());
  if (start != StoreStart::Ready) return start == StoreStart::NoRecord;
  if (!area.WriteMemo(fieldNumber, value.text)) return false;
  area.cursor().settleDeletionFlag();
  return true;
}

bool ReadField(FieldName& name, Value& value) {
  const FieldName::Found& found = name.find();
  return found.field != nullptr && found.area->GetField(*found.field, value);
}

bool StoreOnce(FieldName& name, const Value& value) {
  const FieldName::Found& found = name.find();
  return found.field != nullptr && found.area->PutField(*found.field, value);
}

Error NoVariableError(std::string_view name) {
  return makeRuntimeError(2, "BASE", kNoVariable, kNoVariableSub, std::nullopt,
                          std::string(name), 0, kCanRetry);
}

}  // namespace

void ReadNameFinding(FieldName& name, Value& value) {
  if (!ReadField(name, value)) ReadNameRetrying(name, value);
}

void StoreFieldFinding(FieldName& name, const Value& value) {
  if (!StoreOnce(name, value)) StoreFieldRetrying(name, value);
}

// A name that stands for no field is raised until a retry finds one.
void ReadNameRetrying(FieldName& name, Value& value) {
  // Then a variable of that name: the tool defines none.
  Error error = NoVariableError(name.name());  // one record for every retry, so that Tries counts them
  for (;;) {
    if (launchError(error) != ErrorAction::Retry) {
      value = Value::Nil();
      return;
    }
    if (ReadField(name, value)) return;
  }
}

void StoreFieldRetrying(FieldName& name, const Value& value) {
  Error error = NoVariableError(name.name());
  for (;;) {
    if (launchError(error) != ErrorAction::Retry) return;
    if (StoreOnce(name, value)) return;
  }
}

// A procedure's read or store has tested the common case inline before it
// calls these (field_values.h), a record's first read and first store
// included; the rest is out of line.
bool WorkArea::GetField(const FieldDesc& field, Value& out) {
  const CharacterRead read = GetCharacter(cursor_, field, out);
  if (read == CharacterRead::Other) getOtherField(field, out);
  return read != CharacterRead::LoadFailed;
}

// The record is loaded, and the field is no Character field read into a
// text of its width.
void WorkArea::getOtherField(const FieldDesc& field, Value& out) {
  if (field.kind == FieldKind::Memo) {
    out = Value::Text(ReadMemo(NumberOf(*this, field)), true);
  } else {
    DecodeFieldInto(field, cursor_.recordBuffer() + field.offset, out);
  }
}

bool WorkArea::PutField(const FieldDesc& field, const Value& value) {
  return PutCharacter(cursor_, field, value) || putFieldStarting(field, value);
}

bool WorkArea::putFieldStarting(const FieldDesc& field, const Value& value) {
  if (field.kind == FieldKind::Memo) return PutMemoValue(*this, NumberOf(*this, field), value);

  // A record already changed is loaded, positioned and marked.
  if (!cursor_.recordChanged()) {
    const StoreStart start = StartStore(cursor_);
    if (start != StoreStart::Ready) return start == StoreStart::NoRecord;
  }
  switch (EncodeField(field, value, cursor_.recordBuffer() + field.offset)) {
    case EncodeResult::Written:
      cursor_.settleDeletionFlag();
      break;
    case EncodeResult::TypeError:
      RaiseValueError(*this, kDataTypeError, kDataTypeErrorSub);
      break;
    case EncodeResult::WidthError:
      RaiseValueError(*this, area_errors::kDataWidth, area_errors::kDataWidthSub);
      break;
  }
  return true;
}

const FieldName::Found& FieldName::findAgain() {
  const uint64_t changes = WorkAreaChanges();
  // The first field of that name, in descriptor order, of the current work area.
  WorkArea* area = CurrentArea();
  found_ = {};
  if (area != nullptr && area->isOpen()) {
    const int number = area->fieldNumber(name_);
    if (number != 0) found_ = Found{area, &area->fields()[static_cast<size_t>(number) - 1]};
  }
  // Without a field the name is looked up again at its next use.
  changesSeen_ = found_.field != nullptr ? changes : 0;
  return found_;
}

Value ReadName(std::string_view name) {
  FieldName field(name);
  Value value;
  ReadName(field, value);
  return value;
}

void StoreField(std::string_view name, const Value& value) {
  FieldName field(name);
  StoreField(field, value);
}

}  // namespace vk
