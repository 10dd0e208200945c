// The tool's run inside the test process: the procedure MAIN itself over the
// table in the current directory, then the closing of every work area, as the
// process entry runs them, with whatever error handler the caller installed.
// Start-up's console and default handler are left out, so that a test or a
// fuzzer decides every answer.
#pragma once

#include <string>

namespace vk {

// Starts from clean process state (settings, run state, drivers, network
// flag), runs MAIN and closes the tables; a quit requested by the handler
// unwinds to here as it would to the process entry. Every table is closed and
// its area freed on return, even when the closing itself was ended by a quit.
// Returns the exit code; `stopLine` receives the line that says what a run
// that ended early left in the table ("" when there is none).
int RunSwapInProcess(std::string* stopLine = nullptr);

}  // namespace vk
