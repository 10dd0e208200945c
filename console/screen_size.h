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

// The part of the terminal that the screen model covers, from the top left:
// at most 4096 columns, and no more rows than keep it within 2^21 cells
// (8 MiB with the copy of what the terminal was given). That is all of any
// terminal a display can hold and of the Windows console's usual buffers
// (9999 rows of 200 columns); only a size no one can see is cut, such as
// 40000 x 40000, which would otherwise take 6 GB for a box of a few lines.
platform::TerminalSize ScreenModelSize(platform::TerminalSize terminal);

}  // namespace vk
