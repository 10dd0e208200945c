#include "platform/fatal_notice.h"

namespace vk::platform {

// A terminal has no message box; the report on standard error is the notice.
void ShowFatalNotice(std::string_view, std::string_view) {}

}  // namespace vk::platform
