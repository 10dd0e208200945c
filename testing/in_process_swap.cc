#include "testing/in_process_swap.h"

#include "app/cancel_check.h"
#include "base/run_state.h"
#include "error/launch.h"
#include "app/stop_report.h"
#include "app/swap_procedure.h"
#include "settings/settings.h"
#include "table/drivers.h"
#include "table/work_areas.h"
#include "testing/process_state.h"

namespace vk {

int RunSwapInProcess(std::string* stopLine) {
  const ErrorHandler handler = ops::ERRORBLOCK();  // the caller's, kept
  ResetProcessState();
  ops::ERRORBLOCK(handler);
  ResetStepCounter();
  SwapProgress progress;
  try {
    MAIN(progress);
  } catch (const QuitUnwind&) {
    // The handler ended the run: the tables are closed below, as by shutdown.
  }
  TheRunState().clearQuit();
  const std::optional<StopOutcome> outcome = CloseTables(progress);
  if (stopLine != nullptr) *stopLine = outcome ? StopLine(*outcome) : "";
  return TheRunState().exitCode();
}

}  // namespace vk
