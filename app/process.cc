#include "app/process.h"

#include "app/cancel_check.h"
#include "app/error_output.h"
#include "base/run_state.h"
#include "base/switches.h"
#include "app/startup_info.h"
#include "app/swap_procedure.h"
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

int Shutdown() {
  if (ShutdownGuard()) return TheRunState().processExitStatus();
  ShutdownGuard() = true;
  TheRunState().clearQuit();
  try {
    CloseAllWorkAreas();
  } catch (const QuitUnwind&) {
    // The handler ended the process while a table was being closed; the
    // remaining steps still run, with the exit code the handler set.
  }
  ops::ERRORBLOCK(ErrorHandler{});
  ConsoleEnd();
  CloseSettingFiles();
  return TheRunState().processExitStatus();
}

int RunProcess(const std::vector<std::string>& argv) {
  Startup(argv);
  try {
    MAIN();
  } catch (const QuitUnwind&) {
    // The quit request came back from the error handler: go on to shutdown.
  }
  return Shutdown();
}

}  // namespace vk
