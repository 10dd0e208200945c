// Console input records turned into the tool's input events: keys by the
// console's key table (the modifier tried first wins: left Alt, right Alt,
// Ctrl, Shift, none), mouse records by their buttons and movement.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/terminal.h"

namespace vk::platform {

// The key code of one key record, or nothing (a key going up, a modifier
// alone, a key without a character that the table does not know). A key
// record with a repeat count stands for that many keys; the caller repeats.
std::optional<int> KeyCodeOf(const KEY_EVENT_RECORD& key);

// The event of one mouse record, or nothing (the wheel).
std::optional<InputEvent> MouseEventOf(const MOUSE_EVENT_RECORD& mouse);

}  // namespace vk::platform
