#include <windows.h>

#include "platform/host.h"
#include "platform/win32/native_handle.h"
#include "platform/win32/windows_version.h"

namespace vk::platform {
namespace {

class Win32Host final : public Host {
 public:
  LocalDateTime now() const override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return LocalDateTime{local.wYear, local.wMonth,  local.wDay,
                         local.wHour, local.wMinute, local.wSecond};
  }

  uint64_t freeMemoryKb() const override {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullAvailPhys / 1024;
  }

  std::string operatingSystem() const override { return DescribeWindows(RunningWindowsVersion()); }
};

}  // namespace

const Host& NativeHost() {
  static Win32Host host;
  return host;
}

// A Windows process always has its three standard handles (perhaps none,
// which the file calls then fail on); no number of them can be handed to a
// file opened later.
void KeepStandardStreamsOpen() {}

// A write into a broken pipe fails here anyway: there is no signal.
void KeepRunningOnBrokenPipes() {}

std::optional<int> KeepHandle(int handle) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), NativeHandle(handle), GetCurrentProcess(), &copy, 0,
                       FALSE, DUPLICATE_SAME_ACCESS)) {
    return std::nullopt;
  }
  return FileIdOf(copy);
}

}  // namespace vk::platform
