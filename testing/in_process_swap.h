// The tool's run inside the test process: the procedure MAIN itself over the
// table in the current directory, then the closing of every work area, as the
// process entry runs them, with whatever error handler the caller installed.
// Start-up's console and default handler are left out, so that a test or a
// fuzzer decides every answer.
#pragma once

namespace vk {

// Starts from clean process state (settings, run state, drivers, network
// flag, tables left open by an earlier run), runs MAIN and closes the
// tables; a quit requested by the handler unwinds to here as it would to the
// process entry. Returns the exit code.
int RunSwapInProcess();

// A run whose closing was itself ended by a quit leaves its table open (the
// process would now end). This closes what is left, answering any error with
// Quit; call it once the files may be written to again.
void CloseLeftoverTables();

}  // namespace vk
