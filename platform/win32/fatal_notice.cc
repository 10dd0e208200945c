/*
 * Shows title and text in a modal message box with a stop icon and an OK button.
 */
#include "platform/fatal_notice.h"

#include <windows.h>

#include <string>

namespace vk::platform {

void ShowFatalNotice(std::string_view title, std::string_view text) {
  MessageBoxA(nullptr, std::string(text).c_str(), std::string(title).c_str(),
              MB_OK | MB_ICONSTOP);
}

}  // namespace vk::platform
