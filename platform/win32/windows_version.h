// The error log's one-line description of Windows, built from what
// GetVersionExA reports.
#pragma once

#include <cstdint>
#include <string>

namespace vk::platform {

enum class WindowsPlatform : uint8_t { Win32s, Windows9x, NT, CE };
enum class WindowsProduct : uint8_t { Workstation, DomainController, Server };

struct WindowsVersion {
  WindowsPlatform platform = WindowsPlatform::NT;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  std::string servicePack;  // as reported, leading blanks and all
  WindowsProduct product = WindowsProduct::Workstation;
  uint16_t suites = 0;  // the VER_SUITE_ bits
};

// "Windows", the family's name, the NT edition, "major.mm.bbbb" and the
// service pack, for example "Windows XP Professional 5.01.2600 Service Pack 3".
std::string DescribeWindows(const WindowsVersion& version);

// The version of the running system.
WindowsVersion RunningWindowsVersion();

}  // namespace vk::platform
