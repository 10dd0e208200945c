/*
 * Turns the handle the switches name into the handle the error output uses, duplicating it when
 * needed.
 */
#include "app/error_output.h"

#include "platform/host.h"

namespace vk {

void ResolveErrorOutput(ProcessSwitches& switches) {
  constexpr int kStandardError = 2;
  const int named = switches.namedErrorOutput();
  // Handles up to 2 are used as named, with no duplicate.
  if (named <= kStandardError) {
    switches.errorOutput = named;
    return;
  }
  // A handle that KeepHandle cannot keep leaves the output on standard error.
  switches.errorOutput = platform::KeepHandle(named).value_or(kStandardError);
}

}  // namespace vk
