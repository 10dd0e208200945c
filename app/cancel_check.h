// The cancel check: the procedure counts its work in steps and polls the
// console for the break key or Alt+C once every 65,536 steps (and at the
// very first step), because a poll costs a system call.
#pragma once

namespace vk {

// The process-wide cancel-check counter. It is decremented once per step and
// checks when it reaches 0; from 0 it wraps, so the next check comes 65,536
// steps later. Paying steps is defined here, so that the procedure's
// statements pay theirs without a call.
class StepCounter {
 public:
  // Pays `steps` steps, checking for a cancel each time the counter runs out.
  // Inlined: every statement of every record pays.
  [[gnu::always_inline]] void pay(int steps) {
    if (steps < untilCheck_) {
      untilCheck_ -= steps;
    } else {
      payChecking(steps);
    }
  }
  // Pays `steps` at once when no check falls among them; false, paying
  // nothing, when one would.
  [[gnu::always_inline]] bool payAhead(int steps) {
    if (steps >= untilCheck_) return false;
    untilCheck_ -= steps;
    return true;
  }
  // Gives back steps of a payAhead that were not spent.
  void refund(int steps) { untilCheck_ += steps; }
  void reset() { untilCheck_ = 1; }

 private:
  void payChecking(int steps);
  int untilCheck_ = 1;  // 1 to 65,536: the counter's value, 0 counted as 65,536
};

StepCounter& Steps();

// Steps().pay(steps).
void CountSteps(int steps);

// One check: a break (or a pending break, or a stop from outside) or Alt+C with Cancel on reports
// the running procedure on the error output and requests the quit; Alt+D is
// dropped; any other key goes into the type-ahead queue.
void CancelCheck();

// Start-up sets the counter so that the first step checks.
void ResetStepCounter();

}  // namespace vk
