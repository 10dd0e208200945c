// The operating system's own notice of an unrecoverable error, given after
// the report on the error output: a message box with the stop icon and a
// single OK button, owned by no window, which waits until it is closed.
// Nothing on a system that has no message boxes.
#pragma once

#include <string_view>

namespace vk::platform {

void ShowFatalNotice(std::string_view title, std::string_view text);

}  // namespace vk::platform
