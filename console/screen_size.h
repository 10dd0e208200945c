// Which terminal sizes the console takes as a screen.
#pragma once

#include "platform/terminal.h"

namespace vk {

// Too small for the alert box to show its first line: fewer than 2 rows or
// fewer than 2 columns. The box is centred, so on a single row its first
// line falls above the screen whatever the message; below 2 columns the
// handler cannot offer a choice at all. Such a terminal counts as none: a
// box there would wait for a key in front of a user who sees nothing.
bool TooSmallForTheBox(platform::TerminalSize size);

}  // namespace vk
