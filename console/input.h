// Keyboard and mouse input: the type-ahead queue, the poll that turns one
// terminal event into a code, and INKEY.
//
// Codes: keys as the key table gives them; 256 the break key (Ctrl+\, or a
// pending break from a stop from outside); mouse 1001 move, 1002 left button
// down, 1003 left button up, 1004 right button down, 1005 right button up.
// Event mask bits: 1 move, 2 left down, 4 left up, 8 right down, 16 right up,
// 128 keyboard.
#pragma once

#include <optional>

#include "platform/key_codes.h"
#include "base/value.h"

namespace vk {

// Takes at most one event and returns its code without queueing it; 0 when
// none came or the mask does not select it. A pending break counts as 256.
int PollEvent(int eventMask);

// Puts a code at the end of the type-ahead queue; dropped when it is full.
void QueueKey(int code);

// Console start: an empty queue of `size` codes (at least one), mouse
// events only when the mouse is on.
void ResetInput(int queueSize, bool mouse);

// Setting 14 changed: the queue takes the new size, keeping what fits.
void ResizeKeyQueue(int size);

}  // namespace vk

namespace vk::ops {

// The next code from the queue, 0 if none came in time. It waits when given
// exactly one argument (a value that is not a number counts as 0), or two of
// which the first is a number: for that many seconds (0.001 or more), or,
// for less, until an event comes (when the mask selects any). A wait ends
// early, returning 0, once the quit is requested, a stop came from outside
// (run_state.h) or no input can come. The mask defaults to setting 39.
int INKEY(std::optional<Value> seconds = std::nullopt, std::optional<Value> eventMask = std::nullopt);

// Row and column of the last mouse event.
int MROW();
int MCOL();

}  // namespace vk::ops
