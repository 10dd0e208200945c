#include "tests/reliability/in_process_swap.h"

#include "app/cancel_check.h"
#include "app/run_state/run_state.h"
#include "app/swap_procedure.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"

namespace vk {

int RunSwapInProcess() {
  TheRunState().reset();
  ResetSettings();
  ResetStepCounter();
  SetNetworkError(false);
  ClearDrivers();
  if (!RegisterDefaultDrivers()) return -1;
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
