#include "app/swap_procedure.h"

#include "app/cancel_check.h"
#include "base/run_state.h"
#include "error/proc_chain.h"
#include "set/set_op.h"
#include "table/field_values.h"
#include "table/work_areas.h"

namespace vk {
namespace {

// Every statement begins by making its line current and paying its steps;
// a cancel accepted there stops the procedure before the statement runs.
// The process-wide pieces it touches are looked up once, not per statement,
// and the beginning is inlined into every statement of the loop.
class Statements {
 public:
  Statements() : procs_(Procs()), steps_(Steps()), run_(TheRunState()) {}
  [[nodiscard, gnu::always_inline]] bool begin(SwapLine line, int steps) {
    procs_.setLine(line);
    steps_.pay(steps);
    return !run_.quitRequested();
  }

 private:
  ProcChain& procs_;
  StepCounter& steps_;
  const RunState& run_;
};

// The statements of MAIN; false when a quit stopped it before a statement.
bool RunStatements(SwapProgress& progress) {
  Statements statements;

  if (!statements.begin(kLineFileNameCase, 6)) return false;
  ops::SET(SettingId::FileNameCase, Value::Text("LOWER"));
  if (!statements.begin(kLineDirNameCase, 6)) return false;
  ops::SET(SettingId::DirNameCase, Value::Text("LOWER"));
  if (!statements.begin(kLineFileNameTrim, 6)) return false;
  ops::SET(SettingId::FileNameTrim, Value::Logical(true));

  if (!statements.begin(kLineOpen, 11)) return false;
  ops::DBUSEAREA(Value::Logical(false), std::nullopt, Value::Text("zo"), std::nullopt,
                 std::nullopt, Value::Logical(false), std::nullopt);
  if (!statements.begin(kLineGoTop, 4)) return false;
  ops::DBGOTOP();

  FieldName komu("KOMU");
  FieldName automobile("AUTO");
  FieldName trasa("TRASA");
  // Each field's value has its own storage, kept from record to record: a
  // read then only copies the field's bytes over bytes of the same length.
  Value komuValue;
  Value trasaValue;
  Value autoValue;
  const Value empty = Value::Text("");
  const ops::SkipCount one(Value::Integer(1));
  for (;;) {
    if (!statements.begin(kLineLoopTest, 6)) return false;
    if (ops::EOF_()) break;
    if (!statements.begin(kLineKomuToAuto, 3)) return false;
    ReadName(komu, komuValue);
    StoreField(automobile, komuValue);
    if (!statements.begin(kLineTrasaToKomu, 3)) return false;
    ReadName(trasa, trasaValue);
    StoreField(komu, trasaValue);
    if (!statements.begin(kLineAutoToTrasa, 3)) return false;
    ReadName(automobile, autoValue);
    StoreField(trasa, autoValue);
    if (!statements.begin(kLineBlankAuto, 3)) return false;
    StoreField(automobile, empty);
    if (!statements.begin(kLineSkip, 6)) return false;
    ops::DBSKIP(one);
    ++progress.recordsLeft;
  }
  CountSteps(1);  // the end of the procedure
  return true;
}

}  // namespace

void MAIN() {
  SwapProgress progress;
  MAIN(progress);
}

void MAIN(SwapProgress& progress) {
  ProcFrame frame("MAIN", "VESKARO");
  bool ended = false;
  try {
    ended = RunStatements(progress);
  } catch (const QuitUnwind&) {
    progress.stopAt(ops::PROCLINE(0), /*inside=*/true);
    throw;
  }
  if (!ended) progress.stopAt(ops::PROCLINE(0), /*inside=*/false);
}

}  // namespace vk
