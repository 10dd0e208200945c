/*
 * Answers questions about the POSIX host and sets up process-wide state. A single PosixHost, built
 * on the first NativeHost() call, reports local time, available memory from /proc/meminfo, and an
 * OS description made of uname fields plus the os-release PRETTY_NAME. KeepStandardStreamsOpen
 * fills closed descriptors 0 to 2 with /dev/null. KeepRunningOnBrokenPipes ignores SIGPIPE, so a
 * write to a closed pipe fails with EPIPE instead of ending the process. KeepHandle duplicates a
 * descriptor to 3 or above with close-on-exec set.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>

#include "platform/host.h"

namespace vk::platform {
namespace {

// Reads "KEY=value" or "KEY=\"value\"" from an os-release style file.
std::string OsReleaseValue(const char* path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Prefix test: the match must start at position 0, and the required "=" keeps a longer key
    // such as PRETTY_NAME_X from matching.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    // Quotes are stripped only when both ends have one, so a lone quote character is kept as it
    // is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  // An empty result means the file is missing or has no such key, and callers treat it as not
  // found.
  return {};
}

class PosixHost final : public Host {
 public:
  LocalDateTime now() const override {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
  }

  uint64_t freeMemoryKb() const override {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    // Each line reads as key, number, then the unit up to the newline. A line whose value is not
    // numeric stops the loop, and the result is 0.
    while (in >> key >> value) {
      std::getline(in, unit);
      if (key == "MemAvailable:") return value;
    }
    return 0;
  }

  std::string operatingSystem() const override {
    utsname names{};
    std::string text;
    if (uname(&names) == 0) {
      text = std::string(names.sysname) + " " + names.release + " " + names.machine;
    }
    std::string pretty = OsReleaseValue("/etc/os-release", "PRETTY_NAME");
    if (pretty.empty()) pretty = OsReleaseValue("/usr/lib/os-release", "PRETTY_NAME");
    // The space is added only when uname text came first.
    if (!pretty.empty()) text += (text.empty() ? "" : " ") + pretty;
    return text;
  }
};

}  // namespace

const Host& NativeHost() {
  static PosixHost posix;
  return posix;
}

void KeepStandardStreamsOpen() {
  for (int stream = 0; stream <= 2; ++stream) {
    // Only EBADF marks a closed descriptor; an open one, or any other failure, is left alone.
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The streams below this one are open, so this number is the lowest free one.
    (void)::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
  }
}

void KeepRunningOnBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

std::optional<int> KeepHandle(int handle) {
  // Above the standard streams, and not handed on to any program started later.
  const int kept = fcntl(handle, F_DUPFD_CLOEXEC, 3);
  // The original handle stays open and unchanged either way.
  if (kept < 0) return std::nullopt;
  return kept;
}

}  // namespace vk::platform
