#include "app/process.h"

#include "app/cancel_check.h"
#include "app/error_output.h"
#include "base/run_state.h"
#include "base/switches.h"
#include "app/startup_info.h"
#include "app/stop_report.h"
#include "app/swap_procedure.h"
#include "console/line_output.h"
#include "console/console.h"
#include "handler/default_handler.h"
#include "error/fatal.h"
#include "error/launch.h"
#include "platform/host.h"
#include "set/setting_files.h"
#include "settings/settings.h"
#include "table/work_areas.h"

namespace vk {
namespace {

bool& ShutdownGuard() {
  static bool started = false;
  return started;
}

constexpr int kDriversFailed = 9004;

}  // namespace

void Startup(const std::vector<std::string>& argv) {
  platform::KeepStandardStreamsOpen();
  platform::KeepRunningOnBrokenPipes();
  InstallMemoryExhaustionHandler();
  TheCommandLine() = ParseCommandLine(argv);
  ResolveErrorOutput(TheCommandLine().switches);
  ResetSettings();
  ConsoleStart();
  const ProcessSwitches& switches = TheCommandLine().switches;
  if (switches.info) OutErr(ConsoleDriverInfo());
  // English is the only message language: the texts of the error system are fixed.
  if (switches.info) OutErr(ProgramInfo());
  if (switches.build) OutErr(BuildInfo());
  ops::ERRORSYS();
  if (!RegisterDefaultDrivers()) fatalError(kDriversFailed);
  ResetStepCounter();
}

int Shutdown(const SwapProgress& progress) {
  if (ShutdownGuard()) return TheRunState().processExitStatus();
  ShutdownGuard() = true;
  TheRunState().clearQuit();
  // What the run left in the table is said once it is closed, after the
  // lines of a cancel or a quit.
  if (const auto outcome = CloseTables(progress)) OutErrAndScreen(StopLine(*outcome) + OsNewLine());
  ops::ERRORBLOCK(ErrorHandler{});
  ConsoleEnd();
  CloseSettingFiles();
  return TheRunState().processExitStatus();
}

int RunProcess(const std::vector<std::string>& argv) {
  Startup(argv);
  SwapProgress progress;
  SetFatalEpilogue([&progress] { return LineAtFatalError(progress); });
  try {
    MAIN(progress);
  } catch (const QuitUnwind&) {
    // The quit request came back from the error handler: go on to shutdown.
  }
  const int status = Shutdown(progress);
  SetFatalEpilogue({});
  return status;
}

}  // namespace vk
