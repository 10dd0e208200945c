/*
 * Turns the version that GetVersionExA reports into a WindowsVersion, then turns that into one
 * line of text. The family comes from the platform and the version numbers, and for NT an edition
 * follows from the product type and suite bits. Then come the numbers, zero-padded, and the
 * service pack with its leading blanks dropped. RunningWindowsVersion fills the struct and
 * DescribeWindows only reads it, so the text can be tested with any made-up version.
 */
#include "platform/win32/windows_version.h"

#include <windows.h>

#include <cstdio>

namespace vk::platform {
namespace {

// Windows CE's platform number, which the desktop headers leave out.
constexpr DWORD kPlatformWindowsCe = 3;

// Each name carries its leading space so it appends straight after Windows; an NT version other
// than 5.0, 5.1 or 5.2 is only NT, e.g. 6.1 gives Windows NT.
std::string FamilyName(const WindowsVersion& v) {
  switch (v.platform) {
    case WindowsPlatform::Win32s:
      return " 32s";
    case WindowsPlatform::CE:
      return " CE";
    case WindowsPlatform::Windows9x:
      // A 9x version other than 4.0 and 4.10 is named ME.
      if (v.major == 4 && v.minor == 0) return " 95";
      if (v.major == 4 && v.minor == 10) return " 98";
      return " ME";
    case WindowsPlatform::NT:
      break;
  }
  if (v.major == 5 && v.minor == 2) return " Server 2003";
  if (v.major == 5 && v.minor == 1) return " XP";
  if (v.major == 5 && v.minor == 0) return " 2000";
  return " NT";
}

// A domain controller gets no edition, and a workstation of major 4 is Workstation 4.0 whatever
// its suites; servers choose by version, then by the first matching suite bit, Datacenter before
// Enterprise.
std::string NtEdition(const WindowsVersion& v) {
  const auto has = [&v](uint16_t suite) { return (v.suites & suite) != 0; };
  switch (v.product) {
    case WindowsProduct::DomainController:
      return {};
    case WindowsProduct::Workstation:
      if (v.major == 4) return " Workstation 4.0";
      return has(VER_SUITE_PERSONAL) ? " Home Edition" : " Professional";
    case WindowsProduct::Server:
      break;
  }
  if (v.major == 5 && v.minor == 2) {
    if (has(VER_SUITE_DATACENTER)) return " Datacenter Edition";
    if (has(VER_SUITE_ENTERPRISE)) return " Enterprise Edition";
    if (has(VER_SUITE_BLADE)) return " Web Edition";
    return " Standard Edition";
  }
  if (v.major == 5 && v.minor == 0) {
    if (has(VER_SUITE_DATACENTER)) return " Datacenter Server";
    if (has(VER_SUITE_ENTERPRISE)) return " Advanced Server";
    return " Server";
  }
  // Any server version other than 5.0 and 5.2 is named as an NT 4.0 server.
  return has(VER_SUITE_ENTERPRISE) ? " Server 4.0, Enterprise Edition" : " Server 4.0";
}

}  // namespace

std::string DescribeWindows(const WindowsVersion& v) {
  std::string text = "Windows" + FamilyName(v);
  if (v.platform == WindowsPlatform::NT) text += NtEdition(v);
  char numbers[48];
  // The padding gives, for example, 5.01.2600 and 4.00.0950; a build of more than four digits is
  // printed whole.
  std::snprintf(numbers, sizeof numbers, " %u.%02u.%04u", static_cast<unsigned>(v.major),
                static_cast<unsigned>(v.minor), static_cast<unsigned>(v.build));
  text += numbers;
  // An empty or all-blank service pack gives npos and adds nothing; " Service Pack 6" is appended
  // as "Service Pack 6" after one space.
  const size_t first = v.servicePack.find_first_not_of(' ');
  if (first != std::string::npos) text += " " + v.servicePack.substr(first);
  return text;
}

WindowsVersion RunningWindowsVersion() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The version the system states to a program without a compatibility
  // manifest, as the error log has always shown it.
  GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
#pragma GCC diagnostic pop
  WindowsVersion version;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      version.platform = WindowsPlatform::Win32s;
      break;
    case VER_PLATFORM_WIN32_WINDOWS:
      version.platform = WindowsPlatform::Windows9x;
      break;
    case kPlatformWindowsCe:
      version.platform = WindowsPlatform::CE;
      break;
    // Any other platform number is taken as NT.
    default:
      version.platform = WindowsPlatform::NT;
  }
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  // The 9x family keeps the build number in the low word only.
  version.build = version.platform == WindowsPlatform::NT ? info.dwBuildNumber
                                                          : (info.dwBuildNumber & 0xFFFF);
  version.servicePack = info.szCSDVersion;
  // Any product type other than domain controller and server counts as a workstation.
  version.product = info.wProductType == VER_NT_DOMAIN_CONTROLLER ? WindowsProduct::DomainController
                    : info.wProductType == VER_NT_SERVER          ? WindowsProduct::Server
                                                                  : WindowsProduct::Workstation;
  version.suites = info.wSuiteMask;
  return version;
}

}  // namespace vk::platform
