#include "app/cancel_check.h"

#include <cstdint>
#include <string>

#include "app/run_state/run_state.h"
#include "console/console.h"
#include "error/held_writes.h"
#include "error/proc_chain.h"
#include "settings/settings.h"

namespace vk {
namespace {

constexpr int kAltC = 302;
constexpr int kAltD = 288;

uint16_t& StepCounter() {
  static uint16_t counter = 1;
  return counter;
}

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

void ResetStepCounter() { StepCounter() = 1; }

void CountSteps(int steps) {
  // The counter is decremented once per step and checks when it reaches 0;
  // from 0 it wraps, so the next check comes 65,536 steps later.
  uint16_t& counter = StepCounter();
  while (steps > 0) {
    const int untilCheck = counter == 0 ? 65536 : counter;
    if (steps < untilCheck) {
      counter = static_cast<uint16_t>(counter - steps);
      return;
    }
    steps -= untilCheck;
    counter = 0;
    CancelCheck();
  }
}

void CancelCheck() {
  const Settings& s = TheSettings();
  if (!s.Cancel && !s.Debug) return;
  const int key = PollEvent(s.EventMask);
  if (key == 0) return;
  if (key == kBreakKey || key == kAltC) {
    if (!s.Cancel) return;
    // The report is the last thing the user sees: the records left so far are in the file.
    WriteHeldWrites();
    ReportCancel();
    TheRunState().requestQuit();
  } else if (key != kAltD) {
    QueueKey(key);
  }
}

}  // namespace vk
