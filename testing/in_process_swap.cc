#include "testing/in_process_swap.h"

#include "app/cancel_check.h"
#include "base/run_state.h"
#include "error/launch.h"
#include "app/swap_procedure.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"
#include "testing/process_state.h"

namespace vk {

int RunSwapInProcess() {
  const ErrorHandler handler = ops::ERRORBLOCK();  // the caller's, kept
  ResetProcessState();
  ops::ERRORBLOCK(handler);
  ResetStepCounter();
  try {
    MAIN();
  } catch (const QuitUnwind&) {
    // The handler ended the run: the tables are closed below, as by shutdown.
  }
  TheRunState().clearQuit();
  try {
    CloseAllWorkAreas();
  } catch (const QuitUnwind&) {
    // A close that failed was answered with Quit; every area is free all the same.
  }
  return TheRunState().exitCode();
}

}  // namespace vk
