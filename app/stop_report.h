// The line that says what a run that ended early left in the table: which
// records are exchanged out of how many, which one (if any) is partly done
// and how far, and that the rest are unchanged. It is worked out after the
// tables are closed, from what reached the file, so that it holds for the
// file and not only for what the procedure did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/swap_procedure.h"

namespace vk {

class WorkArea;

// The table of the procedure's work area when the run stopped, before the
// closing wrote what was still pending.
struct TableAtStop {
  bool open = false;
  uint32_t records = 0;
  uint32_t record = 0;   // where the area stood
  bool changed = false;  // that record had changes not yet written
};

// The same area once its closing is over, successful or not.
struct TableAfterClose {
  uint32_t record = 0;
  bool changed = false;      // the changes of that record never reached the file
  bool unconfirmed = false;  // every write was made, but a flush or close failed
};

TableAtStop TableAtStopOf(WorkArea* area);  // nullptr: no area
TableAfterClose TableAfterCloseOf(const WorkArea& area);

// What the file holds after the run, in records: 1 to `exchanged` exchanged,
// then at most one record that is partly done or whose write failed, then the
// untouched rest.
struct StopOutcome {
  uint32_t records = 0;
  uint32_t exchanged = 0;
  enum class Next : uint8_t { Unchanged, Partly, WriteFailed };
  Next next = Next::Unchanged;
  int storesDone = 0;        // of the partly done record, in the procedure's order
  bool storeFailed = false;  // the store after those failed
  bool unconfirmed = false;
};

// Nothing when the run reached the end of the table and closed it without
// a failure, or stopped before the table was open (nothing was touched).
std::optional<StopOutcome> OutcomeOf(const SwapProgress& progress, const TableAtStop& atStop,
                                     const TableAfterClose& afterClose);

// Closes every work area as shutdown does and says what the run left in the
// procedure's table. A quit asked for while a table closes ends that closing
// only; the exit code the handler set stays.
std::optional<StopOutcome> CloseTables(const SwapProgress& progress);

// For the report of a fatal error, which closes no table: what the records
// left so far, written as far as they could be, make of the table. The
// changes of the record in hand never reach the file. "" before the table
// is open.
std::string LineAtFatalError(const SwapProgress& progress);

// One line, numbers in plain digits, ending with a full stop, e.g. "Records 1
// to 7 of 40 exchanged; record 8 partly: AUTO from KOMU done, the rest not;
// records 9 to 40 unchanged."
std::string StopLine(const StopOutcome& outcome);

}  // namespace vk
