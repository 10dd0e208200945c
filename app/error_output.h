// Where the error output goes, decided at start-up.
#pragma once

#include "base/switches.h"

namespace vk {

// Fixes the error output before the process opens any file. The standard
// output and error are taken as named. Any other handle n is an already open
// one: the output goes to a duplicate of it made now, so that no file the
// process opens later can take its place. A handle that is not open names
// nothing, and the output stays on standard error.
void ResolveErrorOutput(ProcessSwitches& switches);

}  // namespace vk
