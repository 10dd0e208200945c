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

// After a successful store the flag byte says only deleted or not; a 'D' or
// 'E' (or anything else) is thereby normalised.
void RewriteDeletionFlag(WorkArea& area) {
  area.recordBuffer()[0] = area.deleted() ? '*' : ' ';
}

enum class StoreStart : uint8_t { Failed, NoRecord, Ready };

// Loads the record and marks it changed before any byte of it changes.
StoreStart StartStore(WorkArea& area) {
  if (!area.LoadRecord()) return StoreStart::Failed;
  // Past the last record there is nothing to change: the store is a no-op.
  if (!area.positioned()) return StoreStart::NoRecord;
  if (!area.recordChanged() && !area.MarkRecordChanged()) return StoreStart::Failed;
  return StoreStart::Ready;
}

bool PutMemoValue(WorkArea& area, int fieldNumber, const Value& value) {
  if (!value.isText()) {
    RaiseValueError(area, kDataTypeError, kDataTypeErrorSub);
    return false;
  }
  const StoreStart start = StartStore(area);
  if (start != StoreStart::Ready) return start == StoreStart::NoRecord;
  if (!area.WriteMemo(fieldNumber, value.text)) return false;
  RewriteDeletionFlag(area);
  return true;
}

const FieldDesc* FieldAt(const WorkArea& area, int fieldNumber) {
  const auto& fields = area.fields();
  if (fieldNumber < 1 || static_cast<size_t>(fieldNumber) > fields.size()) return nullptr;
  return &fields[static_cast<size_t>(fieldNumber) - 1];
}

bool ReadField(FieldName& name, Value& value) {
  const FieldName::Found field = name.find();
  return field.number != 0 && field.area->GetValue(field.number, value);
}

bool StoreOnce(FieldName& name, const Value& value) {
  const FieldName::Found field = name.find();
  return field.number != 0 && field.area->PutValue(field.number, value);
}

Error NoVariableError(std::string_view name) {
  return makeRuntimeError(2, "BASE", kNoVariable, kNoVariableSub, std::nullopt,
                          std::string(name), 0, kCanRetry);
}

// A name that stands for no field is raised until a retry finds one. Out of
// line, so that a read or store that finds its field pays nothing for this.
[[gnu::noinline]] void ReadNameRetrying(FieldName& name, Value& value) {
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

[[gnu::noinline]] void StoreFieldRetrying(FieldName& name, const Value& value) {
  Error error = NoVariableError(name.name());
  for (;;) {
    if (launchError(error) != ErrorAction::Retry) return;
    if (StoreOnce(name, value)) return;
  }
}

}  // namespace

bool WorkArea::GetValue(int fieldNumber, Value& out) {
  const FieldDesc* field = FieldAt(*this, fieldNumber);
  if (field == nullptr || !LoadRecord()) return false;
  if (field->kind == FieldKind::Memo) {
    out = Value::Text(ReadMemo(fieldNumber), true);
  } else {
    DecodeField(*field, recordBuffer() + field->offset, out);
  }
  return true;
}

bool WorkArea::PutValue(int fieldNumber, const Value& value) {
  const FieldDesc* field = FieldAt(*this, fieldNumber);
  if (field == nullptr) return false;
  if (field->kind == FieldKind::Memo) return PutMemoValue(*this, fieldNumber, value);

  // A record already changed is loaded, positioned and marked.
  if (!recordChanged_) {
    const StoreStart start = StartStore(*this);
    if (start != StoreStart::Ready) return start == StoreStart::NoRecord;
  }
  switch (EncodeField(*field, value, recordBuffer() + field->offset)) {
    case EncodeResult::Written:
      RewriteDeletionFlag(*this);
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

FieldName::Found FieldName::findAgain() {
  const uint64_t changes = WorkAreaChanges();
  // The first field of that name, in descriptor order, of the current work area.
  WorkArea* area = CurrentArea();
  found_ = area != nullptr && area->isOpen() ? Found{area, area->fieldNumber(name_)} : Found{};
  changesSeen_ = changes;
  return found_;
}

Value ReadName(std::string_view name) {
  FieldName field(name);
  Value value;
  ReadName(field, value);
  return value;
}

void ReadName(FieldName& name, Value& value) {
  if (ReadField(name, value)) return;
  ReadNameRetrying(name, value);
}

void StoreField(std::string_view name, const Value& value) {
  FieldName field(name);
  StoreField(field, value);
}

void StoreField(FieldName& name, const Value& value) {
  if (StoreOnce(name, value)) return;
  StoreFieldRetrying(name, value);
}

}  // namespace vk
