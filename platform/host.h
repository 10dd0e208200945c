// Facts about the process and the machine that the error log, the table
// header rewrite and the start-up switches report.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vk::platform {

struct LocalDateTime {
  int year = 1900;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual LocalDateTime now() const = 0;
  // Free physical memory in kilobytes, as the kernel reports it (0 if unknown).
  virtual uint64_t freeMemoryKb() const = 0;
  // One line: system, release, machine and, when known, the distribution's name.
  virtual std::string operatingSystem() const = 0;
};

// The system's own host: the backend that this build carries.
const Host& NativeHost();

// The installed host; the native one unless a test installed another.
const Host& TheHost();

// Installs a host for the lifetime of the guard (tests).
class ScopedHost {
 public:
  explicit ScopedHost(std::unique_ptr<Host> host);
  ~ScopedHost();
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  std::unique_ptr<Host> host_;
  const Host* previous_;
};

// Opens the null device onto each of the standard input, output and error
// that the process was started without, so that no file opened later gets
// one of those numbers and is then read or written as a standard stream.
// Start-up calls it before anything else opens a file.
void KeepStandardStreamsOpen();

// A write into a pipe whose reader has gone (`veskaro 2>&1 | head -c 1`)
// fails with the broken-pipe code like any failed write, instead of ending
// the process there and then: the run still writes its tables, closes them,
// writes error.log and ends with its own status. Start-up calls it; the tool
// starts no other program that would inherit it.
void KeepRunningOnBrokenPipes();

// A duplicate of the open handle, kept by the process for the rest of the
// run: whatever later becomes of the handle's number, the duplicate still
// names the file the handle named now. Nothing when the handle is not open.
std::optional<int> KeepHandle(int handle);

// The compiler that built the program and when, in the error log's forms.
std::string CompilerDescription();
std::string BuildDateTime();  // "Mmm dd yyyy hh:mm:ss"

}  // namespace vk::platform
