#include "app/swap_procedure.h"

#include <cstdint>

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
//
// The statements of a record may have their steps paid at once, ahead, when
// the cancel check does not fall among them: then no statement of the record
// would have checked, so none needs to pay. Only the procedure pays steps,
// and nothing pays any after an error ends it, so no one sees the counter
// run ahead.
class Statements {
 public:
  Statements() : procs_(Procs()), steps_(Steps()), run_(TheRunState()) {}
  [[nodiscard, gnu::always_inline]] bool begin(SwapLine line, int steps, bool paidAhead = false) {
    procs_.setLine(line);
    if (!paidAhead) steps_.pay(steps);
    return !run_.quitRequested();
  }
  [[nodiscard, gnu::always_inline]] bool payAhead(int steps) { return steps_.payAhead(steps); }
  // Statements paid ahead that did not run give their steps back, as if
  // only those before them had paid.
  void refund(int steps) { steps_.refund(steps); }

 private:
  ProcChain& procs_;
  StepCounter& steps_;
  const RunState& run_;
};

// The steps of the loop's statements.
constexpr int kLoopTestSteps = 6;
constexpr int kExchangeSteps = 3;  // each of the four stores
constexpr int kSkipSteps = 6;
constexpr int kRecordSteps = kLoopTestSteps + 4 * kExchangeSteps + kSkipSteps;

// The loop's statements over one record and what they keep from record to
// record.
class RecordStatements {
 public:
  enum class End : uint8_t { Next, Found, Stopped };  // Found: the loop test found the end

  // Runs the loop test and, before the end, the rest of the loop, the
  // record's steps paid ahead or not.
  [[gnu::always_inline]] End run(Statements& statements, SwapProgress& progress, bool paidAhead) {
    if (!statements.begin(kLineLoopTest, kLoopTestSteps, paidAhead)) return End::Stopped;
    if (ops::EOF_()) {
      if (paidAhead) statements.refund(kRecordSteps - kLoopTestSteps);
      return End::Found;
    }
    if (!statements.begin(kLineKomuToAuto, kExchangeSteps, paidAhead)) return End::Stopped;
    ReadName(komu_, komuValue_);
    StoreField(automobile_, komuValue_);
    if (!statements.begin(kLineTrasaToKomu, kExchangeSteps, paidAhead)) return End::Stopped;
    ReadName(trasa_, trasaValue_);
    StoreField(komu_, trasaValue_);
    if (!statements.begin(kLineAutoToTrasa, kExchangeSteps, paidAhead)) return End::Stopped;
    ReadName(automobile_, autoValue_);
    StoreField(trasa_, autoValue_);
    if (!statements.begin(kLineBlankAuto, kExchangeSteps, paidAhead)) return End::Stopped;
    StoreField(automobile_, empty_);
    if (!statements.begin(kLineSkip, kSkipSteps, paidAhead)) return End::Stopped;
    ops::DBSKIP(one_);
    ++progress.recordsLeft;
    return End::Next;
  }

 private:
  FieldName komu_{"KOMU"};
  FieldName automobile_{"AUTO"};
  FieldName trasa_{"TRASA"};
  // Each field's value has its own storage, kept from record to record: a
  // read then only copies the field's bytes over bytes of the same length.
  Value komuValue_;
  Value trasaValue_;
  Value autoValue_;
  const Value empty_ = Value::Text("");
  const ops::SkipCount one_{Value::Integer(1)};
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

  RecordStatements record;
  for (;;) {
    const RecordStatements::End end =
        record.run(statements, progress, statements.payAhead(kRecordSteps));
    if (end == RecordStatements::End::Stopped) return false;
    if (end == RecordStatements::End::Found) break;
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
