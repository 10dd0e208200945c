// The error handler of veskaro-show. A command-line program shows no alert
// box and never waits for a key: every error is printed at once as the one
// line the tool itself prints after "Quit" (for example
// "Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)"), and the failed
// operation gives up. An error that cannot be given up ends the listing
// through the quit request, which the launch turns into QuitUnwind.
#pragma once

#include <ostream>
#include <string>

#include "error/error.h"
#include "error/launch.h"

namespace vk::show {

// The line printed for the error (without its line end).
std::string ErrorLine(const Error& error);

// A handler that writes to `err` and counts the errors it saw in `errors`;
// both must outlive the handler's installation.
ErrorHandler CommandLineHandler(std::ostream& err, int& errors);

}  // namespace vk::show
