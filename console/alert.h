// ALERT: a message in a framed box in the middle of the screen with a row of
// options under it; the user picks one with the keyboard or the mouse, the
// box goes away (what was under it comes back) and the option's number is
// the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace vk::ops {

// Arguments: message (a text, lines split at ";" and wrapped; a list of
// lines; anything else is turned into a text), options (a list of labels,
// non-texts and empty texts dropped, "Ok" when none remain), colour
// ("normal,highlight", default "W+/R" and "W+/B"), waiting time in seconds
// (0, the default: no limit; an arrow key also lifts the limit).
// Keys: Enter, Space or the end of the waiting time take the highlighted
// option, Esc gives 0, Left/Shift+Tab and Right/Tab move the highlight, a
// letter takes the first option starting with it, a left click on an option
// takes it. Nothing when alerts are off (NOALERT, looked up at the first
// call), when there is no argument at all, or when a stop from outside the
// process ended the wait (no answer can come then).
std::optional<int> ALERT(const std::vector<Value>& args);

// The error handler's form: a text message, text options, default colours
// and no time limit.
std::optional<int> ALERT(std::string_view message, const std::vector<std::string>& options);

}  // namespace vk::ops
