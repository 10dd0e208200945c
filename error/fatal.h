// Fatal errors: failures after which nothing can be handed to an error
// handler (the error system itself fails, memory runs out, a table driver
// cannot be registered). fatalError reports on the error output and ends the
// process at once with exit code 1, without the normal shutdown: no table is
// closed and no record is written back.
//
// Codes and their messages:
//   9001 "Error recovery failure"                  a forbidden answer, or none
//   9002 "No ERRORBLOCK() for error"               a launch with no handler
//   9003 "Too many recursive error handler calls"  the nesting limit is reached
//   9004 "RDD invalid or failed to load"           a table driver fails to register
//   9006 "vk_xgrab can't allocate memory"          an allocation is refused
//   9009 "vk_xrealloc can't reallocate memory"     an enlargement is refused
// Other codes from 9000 up belong to internal consistency checks, which pass
// a text of their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vk {

// Without a text the message is the code's own. With a text (internal checks),
// the message is the text with its "%s" placeholders filled from p1 and p2, and
// error.log in the current directory is replaced by exactly that message.
// Then the error output receives: CR LF, "Unrecoverable error NNNN: " and the
// message, CR LF, and one "Called from NAME(LINE)" line per procedure level,
// innermost first ("Called from vk_vmQuit()" when none is active), and the
// line of the epilogue when there is one; then the
// system's message box shows the message under the heading (where there is
// one), the console is restored and the process exits with code 1.
[[noreturn]] void fatalError(int code, const char* text = nullptr, std::string_view p1 = {},
                             std::string_view p2 = {});

// Where the error output goes; an empty function restores the default, which
// writes to handle 2 of the file layer. The console installs its own.
void SetErrorOutput(std::function<void(std::string_view)> writer);

// What restores the console before the process ends; by default nothing.
void SetConsoleRestore(std::function<void()> restore);

// What the process adds to the report after the calling chain, while it can
// still write: one line on what the run left in its files, or "" for none.
// By default nothing.
void SetFatalEpilogue(std::function<std::string()> epilogue);

// Makes every refused allocation end the process through fatalError(9006).
// Called once at start-up, before anything else allocates much.
void InstallMemoryExhaustionHandler();

}  // namespace vk
