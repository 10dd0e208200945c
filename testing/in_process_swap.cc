#include "testing/in_process_swap.h"

#include "app/cancel_check.h"
#include "base/run_state.h"
#include "app/swap_procedure.h"
#include "error/launch.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"
#include "testing/process_state.h"

namespace vk {

void CloseLeftoverTables() {
  const ErrorHandler previous = ops::ERRORBLOCK([](const Error&) {
    ops::QUIT_();
    return std::optional<Value>(Value::Logical(false));
  });
  try {
    CloseAllWorkAreas();
  } catch (const QuitUnwind&) {
    // Nothing more can be done for a table that cannot be closed.
  }
  TheRunState().clearQuit();
  ops::ERRORBLOCK(previous);
}

int RunSwapInProcess() {
  CloseLeftoverTables();  // before the drivers they name are cleared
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
    // A close whose write-back failed was answered with Quit.
  }
  return TheRunState().exitCode();
}

}  // namespace vk
