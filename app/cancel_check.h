// The cancel check: the procedure counts its work in steps and polls the
// console for the break key or Alt+C once every 65,536 steps (and at the
// very first step), because a poll costs a system call.
#pragma once

namespace vk {

// Pays `steps` steps, checking for a cancel each time the counter runs out.
void CountSteps(int steps);

// One check: a break (or a pending break) or Alt+C with Cancel on reports
// the running procedure on the error output and requests the quit; Alt+D is
// dropped; any other key goes into the type-ahead queue.
void CancelCheck();

// Start-up sets the counter so that the first step checks.
void ResetStepCounter();

}  // namespace vk
