#include "app/swap_procedure.h"

#include "app/cancel_check.h"
#include "app/run_state/run_state.h"
#include "error/proc_chain.h"
#include "settings/set_op.h"
#include "table/fields/field_values.h"
#include "table/work_areas.h"

namespace vk {
namespace {

// Every statement begins by making its line current and paying its steps;
// a cancel accepted there stops the procedure before the statement runs.
[[nodiscard]] bool Statement(SwapLine line, int steps) {
  Procs().setLine(line);
  CountSteps(steps);
  return !TheRunState().quitRequested();
}

}  // namespace

void MAIN() {
  ProcFrame frame("MAIN", "VESKARO");

  if (!Statement(kLineFileNameCase, 6)) return;
  ops::SET(Value::Integer(105), Value::Text("LOWER"));
  if (!Statement(kLineDirNameCase, 6)) return;
  ops::SET(Value::Integer(106), Value::Text("LOWER"));
  if (!Statement(kLineFileNameTrim, 6)) return;
  ops::SET(Value::Integer(112), Value::Logical(true));

  if (!Statement(kLineOpen, 11)) return;
  ops::DBUSEAREA(Value::Logical(false), std::nullopt, Value::Text("zo"), std::nullopt,
                 std::nullopt, Value::Logical(false), std::nullopt);
  if (!Statement(kLineGoTop, 4)) return;
  ops::DBGOTOP();

  FieldName komu("KOMU");
  FieldName automobile("AUTO");
  FieldName trasa("TRASA");
  // Each value read is stored before the next read, so one value serves every
  // read and keeps its storage from record to record.
  Value value;
  const Value empty = Value::Text("");
  const std::optional<Value> one = Value::Integer(1);
  for (;;) {
    if (!Statement(kLineLoopTest, 6)) return;
    if (ops::EOF_()) break;
    if (!Statement(kLineKomuToAuto, 3)) return;
    ReadName(komu, value);
    StoreField(automobile, value);
    if (!Statement(kLineTrasaToKomu, 3)) return;
    ReadName(trasa, value);
    StoreField(komu, value);
    if (!Statement(kLineAutoToTrasa, 3)) return;
    ReadName(automobile, value);
    StoreField(trasa, value);
    if (!Statement(kLineBlankAuto, 3)) return;
    StoreField(automobile, empty);
    if (!Statement(kLineSkip, 6)) return;
    ops::DBSKIP(one);
  }
  CountSteps(1);  // the end of the procedure
}

}  // namespace vk
