#include "app/cancel_check.h"

#include <string>

#include "base/run_state.h"
#include "console/console.h"
#include "error/held_writes.h"
#include "error/proc_chain.h"
#include "platform/key_codes.h"
#include "settings/settings.h"

namespace vk {
namespace {

constexpr int kStepsBetweenChecks = 65536;

constinit StepCounter counter;

void ReportCancel() {
  std::string text = OsNewLine();
  text += "Cancelled at: " + ops::PROCNAME(0) + " (" + std::to_string(ops::PROCLINE(0)) + ")";
  text += OsNewLine();
  for (int level = 1; !ops::PROCNAME(level).empty(); ++level) {
    text += ops::PROCNAME(level) + " (" + std::to_string(ops::PROCLINE(level)) + ")" + OsNewLine();
  }
  OutErr(text);
}

}  // namespace

StepCounter& Steps() { return counter; }

void StepCounter::payChecking(int steps) {
  while (steps >= untilCheck_) {
    steps -= untilCheck_;
    untilCheck_ = kStepsBetweenChecks;
    CancelCheck();
  }
  untilCheck_ -= steps;
}

void ResetStepCounter() { counter.reset(); }

void CountSteps(int steps) { counter.pay(steps); }

void CancelCheck() {
  const Settings& s = TheSettings();
  if (!s.Cancel && !s.Debug) return;
  const int key = PollEvent(s.EventMask);
  // A stop from outside stays even when a key wait took the break it brought.
  if (key == kBreakKey || key == kKeyAltC || TheRunState().stoppedFromOutside()) {
    if (!s.Cancel) return;
    // The report is the last thing the user sees: the records left so far are in the file.
    WriteHeldWrites();
    ReportCancel();
    TheRunState().requestQuit();
  } else if (key != 0 && key != kKeyAltD) {
    QueueKey(key);
  }
}

}  // namespace vk
