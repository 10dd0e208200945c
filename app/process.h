// The life of the process around MAIN: start-up in its fixed order, the call
// of MAIN, and a shutdown that runs at most once.
//
//   Starting -> Running (MAIN) -> [Unwinding on a quit] -> Shutting down -> Ended
#pragma once

#include <string>
#include <vector>

#include "app/swap_procedure.h"

namespace vk {

// Process entry: start-up, MAIN, shutdown; returns the exit code.
int RunProcess(const std::vector<std::string>& argv);

void Startup(const std::vector<std::string>& argv);

// Closes every work area, says what a run that ended early left in the
// table (on the screen and the error output), removes the handler, restores
// the console and returns the process's exit status: the exit code, or the
// status that a stop from outside asked for. A second call only returns the
// status.
int Shutdown(const SwapProgress& progress = {});

}  // namespace vk
