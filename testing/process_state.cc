/*
 * Puts the process-wide state back to what start-up leaves, in one function. Drivers are cleared
 * before the defaults are registered again, and the registration result is ignored.
 */
#include "testing/process_state.h"

#include "base/run_state.h"
#include "base/switches.h"
#include "error/launch.h"
#include "error/proc_chain.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"

namespace vk {

void ResetProcessState() {
  ResetSettings();
  TheRunState().reset();
  TheCommandLine() = CommandLine{};
  Procs().clear();
  ops::ERRORBLOCK(ErrorHandler());
  SetNetworkError(false);
  ClearDrivers();
  (void)RegisterDefaultDrivers();
}

}  // namespace vk
