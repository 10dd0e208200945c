/*
 * Checks OutcomeOf and StopLine together. Each row gives a run's progress, the procedure's area at
 * the stop and after its closing, and the line expected, or none. Each row goes through OutcomeOf,
 * and any outcome that comes back is worded by StopLine. So one table covers both the record
 * arithmetic and the exact text.
 */
#include "app/stop_report.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

// Progress of a run that stopped after finishing `left` records, at procedure line `line`.
// `inside` marks a stop within that statement, as when a failure there was answered with Quit; for
// a partly done record it becomes storeFailed.
SwapProgress StoppedAt(uint32_t left, uint16_t line, bool inside) {
  return SwapProgress{left, true, line, inside};
}

// Fields go in order, so a short brace list leaves the later fields at their defaults.
struct OutcomeCase {
  const char* name;
  SwapProgress progress;
  TableAtStop atStop;
  // Most rows give only the record, as {8}, so changed and unconfirmed stay false. {5, true} is a
  // write that failed at close, and {41, false, true} a close that failed after every write.
  TableAfterClose afterClose;
  const char* line;  // nullptr: no line
};

// What the procedure did and what the table's area knew, before and after
// its closing, against the words of the line.
const OutcomeCase kOutcomeCases[] = {
    {"the loop reached the end", SwapProgress{40, false, 0, false}, {true, 40, 41, false}, {41},
     nullptr},
    {"stopped before the table was open", StoppedAt(0, 7, false), {}, {}, nullptr},
    {"the open failed and DBGOTOP was answered with Quit", StoppedAt(0, 13, true), {}, {},
     nullptr},
    {"Quit at DBGOTOP of an open table", StoppedAt(0, 13, true), {true, 40, 1, false}, {1},
     "No record of 40 exchanged; records 1 to 40 unchanged."},
    {"cancelled before the first store", StoppedAt(0, 15, false), {true, 40, 1, false}, {1},
     "No record of 40 exchanged; records 1 to 40 unchanged."},
    {"cancelled at the loop test", StoppedAt(7, 14, false), {true, 40, 8, false}, {8},
     "Records 1 to 7 of 40 exchanged; records 8 to 40 unchanged."},
    {"cancelled after one record", StoppedAt(1, 14, false), {true, 40, 2, false}, {2},
     "Record 1 of 40 exchanged; records 2 to 40 unchanged."},
    {"cancelled after the first store", StoppedAt(7, 16, false), {true, 40, 8, true}, {8},
     "Records 1 to 7 of 40 exchanged; record 8 partly: AUTO from KOMU done, the rest not; "
     "records 9 to 40 unchanged."},
    {"cancelled after three stores", StoppedAt(7, 18, false), {true, 40, 8, true}, {8},
     "Records 1 to 7 of 40 exchanged; record 8 partly: AUTO from KOMU, KOMU from TRASA and "
     "TRASA from AUTO done, the rest not; records 9 to 40 unchanged."},
    {"cancelled before the skip", StoppedAt(7, 19, false), {true, 40, 8, true}, {8},
     "Records 1 to 8 of 40 exchanged; records 9 to 40 unchanged."},
    {"the third store failed and was answered with Quit", StoppedAt(7, 17, true),
     {true, 40, 8, true}, {8},
     "Records 1 to 7 of 40 exchanged; record 8 partly: AUTO from KOMU and KOMU from TRASA "
     "done, TRASA from AUTO failed, the rest not done; records 9 to 40 unchanged."},
    {"the first store failed after changing the record", StoppedAt(7, 15, true),
     {true, 40, 8, true}, {8},
     "Records 1 to 7 of 40 exchanged; record 8 partly: AUTO from KOMU failed, the rest not "
     "done; records 9 to 40 unchanged."},
    {"the first read failed before anything changed", StoppedAt(7, 15, true),
     {true, 40, 8, false}, {8}, "Records 1 to 7 of 40 exchanged; records 8 to 40 unchanged."},
    {"the last record partly done", StoppedAt(39, 16, false), {true, 40, 40, true}, {40},
     "Records 1 to 39 of 40 exchanged; record 40 partly: AUTO from KOMU done, the rest not."},
    {"one record left unchanged", StoppedAt(39, 14, false), {true, 40, 40, false}, {40},
     "Records 1 to 39 of 40 exchanged; record 40 unchanged."},
    {"cancelled at the loop test after the last record", StoppedAt(40, 14, false),
     {true, 40, 41, false}, {41}, "Records 1 to 40 of 40 exchanged."},
    // A held write failed at record 5 while the procedure was at record 9:
    // the area went back to record 5, and the closing wrote it.
    {"a held write failed during the run, written at close", StoppedAt(8, 19, true),
     {true, 40, 5, true}, {5}, "Records 1 to 5 of 40 exchanged; records 6 to 40 unchanged."},
    {"a held write failed during the run and again at close", StoppedAt(8, 19, true),
     {true, 40, 5, true}, {5, true},
     "Records 1 to 4 of 40 exchanged; record 5 not written whole: its write failed; records 6 to 40 "
     "unchanged."},
    {"the skip's own write failed, written at close", StoppedAt(7, 19, true),
     {true, 40, 8, true}, {8}, "Records 1 to 8 of 40 exchanged; records 9 to 40 unchanged."},
    {"a cancelled record whose write failed at close", StoppedAt(7, 17, false),
     {true, 40, 8, true}, {8, true},
     "Records 1 to 7 of 40 exchanged; record 8 not written whole: its write failed; records 9 to 40 "
     "unchanged."},
    {"a whole run whose held records failed at close", SwapProgress{40, false, 0, false},
     {true, 40, 41, false}, {33, true},
     "Records 1 to 32 of 40 exchanged; record 33 not written whole: its write failed; records 34 to "
     "40 unchanged."},
    {"a whole run whose flush failed at close", SwapProgress{40, false, 0, false},
     {true, 40, 41, false}, {41, false, true},
     "Records 1 to 40 of 40 exchanged; but closing the table failed, so the system may not have "
     "kept what was written."},
    {"a table of one record", StoppedAt(0, 17, false), {true, 1, 1, true}, {1},
     "No record of 1 exchanged; record 1 partly: AUTO from KOMU and KOMU from TRASA done, the "
     "rest not."},
    {"large numbers in plain digits", StoppedAt(14488916, 16, false),
     {true, 40000000, 14488917, true}, {14488917},
     "Records 1 to 14488916 of 40000000 exchanged; record 14488917 partly: AUTO from KOMU done, "
     "the rest not; records 14488918 to 40000000 unchanged."},
};

TEST(StopReport, TheLineSaysWhatTheFileHolds) {
  for (const OutcomeCase& c : kOutcomeCases) {
    // Names the row in any failure reported inside the loop.
    SCOPED_TRACE(c.name);
    // Only plain values go in, and no table or file is opened.
    const std::optional<StopOutcome> outcome = OutcomeOf(c.progress, c.atStop, c.afterClose);
    if (c.line == nullptr) {
      // The streamed message is evaluated only when the check fails, that is when an outcome
      // exists, so *outcome is then valid.
      EXPECT_FALSE(outcome.has_value()) << StopLine(*outcome);
    } else {
      // On a missing outcome this returns from the whole test, so the rows after it do not run and
      // StopLine never gets an empty optional.
      ASSERT_TRUE(outcome.has_value());
      EXPECT_EQ(StopLine(*outcome), c.line);
    }
  }
}

}  // namespace
}  // namespace vk
