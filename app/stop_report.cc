#include "app/stop_report.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/run_state.h"
#include "table/work_area.h"
#include "table/work_areas.h"

namespace vk {
namespace {

// The four stores of a record, in the order the procedure makes them.
constexpr std::array<std::string_view, 4> kStores = {"AUTO from KOMU", "KOMU from TRASA",
                                                     "TRASA from AUTO", "AUTO from empty"};

std::string Number(uint32_t n) { return std::to_string(n); }

// "a", "a and b", "a, b and c".
std::string StoresDone(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " and " : ", ";
    text += kStores[static_cast<std::size_t>(i)];
  }
  return text;
}

std::string ExchangedPart(uint32_t exchanged, uint32_t records) {
  const std::string of = " of " + Number(records) + " exchanged";
  if (exchanged == 0) return "No record" + of;
  if (exchanged == 1) return "Record 1" + of;
  return "Records 1 to " + Number(exchanged) + of;
}

std::string NextPart(const StopOutcome& outcome) {
  const std::string record = "record " + Number(outcome.exchanged + 1);
  if (outcome.next == StopOutcome::Next::WriteFailed)
    return record + " not written whole: its write failed";
  std::string text = record + " partly: ";
  if (outcome.storesDone > 0) text += StoresDone(outcome.storesDone) + " done, ";
  if (!outcome.storeFailed) return text + "the rest not";
  return text + std::string(kStores[static_cast<std::size_t>(outcome.storesDone)]) +
         " failed, the rest not done";
}

std::string UnchangedPart(uint32_t first, uint32_t records) {
  if (first == records) return "record " + Number(first) + " unchanged";
  return "records " + Number(first) + " to " + Number(records) + " unchanged";
}

constexpr int kStoresPerRecord = static_cast<int>(kStores.size());  // lines 15 to 18

}  // namespace

TableAtStop TableAtStopOf(WorkArea* area) {
  if (area == nullptr || !area->isOpen()) return {};
  return TableAtStop{true, area->cursor().recordCount(), area->cursor().recordNumber(),
                     area->cursor().recordChanged()};
}

TableAfterClose TableAfterCloseOf(const WorkArea& area) {
  return TableAfterClose{area.cursor().recordNumber(), area.cursor().recordChanged(),
                         area.writesUnconfirmed()};
}

std::optional<StopOutcome> OutcomeOf(const SwapProgress& progress, const TableAtStop& atStop,
                                     const TableAfterClose& afterClose) {
  if (!atStop.open) return std::nullopt;
  if (!progress.stopped && !afterClose.changed && !afterClose.unconfirmed) return std::nullopt;
  StopOutcome outcome;
  outcome.records = atStop.records;
  outcome.unconfirmed = afterClose.unconfirmed;
  // A record whose write failed at the end leaves the area on it: the records
  // after it were never written, and the area forgot what it did to them.
  if (afterClose.changed) {
    outcome.exchanged = std::min(afterClose.record - 1, atStop.records);
    outcome.next = StopOutcome::Next::WriteFailed;
    return outcome;
  }
  outcome.exchanged = std::min(progress.recordsLeft, atStop.records);
  // A write that failed during the run put the area back on the record it
  // could not write, with that record's exchanged bytes, which the closing
  // then wrote; the records after it are as they were.
  if (atStop.changed && atStop.record <= progress.recordsLeft) {
    outcome.exchanged = atStop.record;
    return outcome;
  }
  if (!progress.stopped || progress.stopLine < kLineKomuToAuto || progress.stopLine > kLineSkip) {
    return outcome;
  }
  const int done = std::min(progress.stopLine - kLineKomuToAuto, kStoresPerRecord);
  if (done == kStoresPerRecord) {
    outcome.exchanged = std::min(outcome.exchanged + 1, atStop.records);
    return outcome;
  }
  if (!atStop.changed) return outcome;  // no store reached the record
  outcome.next = StopOutcome::Next::Partly;
  outcome.storesDone = done;
  outcome.storeFailed = progress.stoppedInside;
  return outcome;
}

std::optional<StopOutcome> CloseTables(const SwapProgress& progress) {
  const uint16_t procedureArea = CurrentAreaNumber();
  const TableAtStop atStop = TableAtStopOf(CurrentArea());
  TableAfterClose afterClose;
  try {
    CloseAllWorkAreas([&](const WorkArea& area) {
      if (area.number() == procedureArea) afterClose = TableAfterCloseOf(area);
    });
  } catch (const QuitUnwind&) {
    // The handler ended the process while a table was being closed; every
    // area is closed and released all the same.
  }
  return OutcomeOf(progress, atStop, afterClose);
}

std::string LineAtFatalError(const SwapProgress& progress) {
  WorkArea* area = CurrentArea();
  const TableAtStop atStop = TableAtStopOf(area);
  if (!atStop.open) return {};
  StopOutcome outcome;
  outcome.records = atStop.records;
  if (const uint32_t notWritten = area->cursor().firstRecordNotWritten(); notWritten != 0) {
    outcome.exchanged = notWritten - 1;
    outcome.next = StopOutcome::Next::WriteFailed;
  } else {
    outcome.exchanged = std::min(progress.recordsLeft, atStop.records);
  }
  return StopLine(outcome);
}

std::string StopLine(const StopOutcome& outcome) {
  std::string line = ExchangedPart(outcome.exchanged, outcome.records);
  uint32_t firstUnchanged = outcome.exchanged + 1;
  if (outcome.next != StopOutcome::Next::Unchanged) {
    line += "; " + NextPart(outcome);
    ++firstUnchanged;
  }
  if (firstUnchanged <= outcome.records)
    line += "; " + UnchangedPart(firstUnchanged, outcome.records);
  if (outcome.unconfirmed) {
    line += "; but closing the table failed, so the system may not have kept what was written";
  }
  return line + ".";
}

}  // namespace vk
