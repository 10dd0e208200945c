// The console layer: the screen model mirrored on the terminal, input, line
// output and the alert box. Process start-up calls ConsoleStart, shutdown
// calls ConsoleEnd.
//
// Lifecycle: inactive -> active (from ConsoleStart) -> inactive (ConsoleEnd,
// also on the fatal path). While active, the line terminator is "\r\n".
#pragma once

#include "console/input.h"
#include "console/line_output.h"
#include "console/screen_ops.h"

namespace vk {

// Takes the terminal (raw input, mouse reporting unless NOMOUSE), sizes the
// screen from it and takes the cursor position; a terminal too small for the
// alert box is given back, and the run goes on as without one. Draws
// nothing. Registers the console's settings hooks (colour, cursor shape, key
// queue size) and the fatal path's error output and console restore.
void ConsoleStart();

// Shows pending changes, leaves the cursor where the model has it and gives
// the terminal back as it was found. Safe to call again.
void ConsoleEnd();

}  // namespace vk
