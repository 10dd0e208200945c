/*
 * Measures two costs: an in-place rewrite of files followed by fsync, and one run of an external
 * program as a child process. For the child it records wall time, rusage, I/O syscall counts and
 * combined output. RunTool waits with WNOWAIT so that /proc/PID/io can still be read, and only
 * then reaps the child with wait4 to get its rusage. Median and RelativeSpread reduce the
 * per-round timings.
 */
#include "bench/bench_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vk::bench {
namespace {

constexpr std::size_t kBlock = 1 << 20;

double Now() {
  using Clock = std::chrono::steady_clock;
  // The steady clock's epoch is arbitrary, so only differences between two calls mean anything.
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The 0644 mode takes effect only when flags include O_CREAT.
int OpenOrThrow(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  return fd;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The counters of /proc/PID/io, readable while the ended child is not yet reaped.
void ReadIoCounters(pid_t pid, ToolRun& run) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  uint64_t value = 0;
  // Each line is a "key: value" pair. If the file cannot be opened, the loop never runs and both
  // counters stay 0.
  while (io >> key >> value) {
    if (key == "syscr:") run.readCalls = value;
    if (key == "syscw:") run.writeCalls = value;
  }
}

std::string ReadWhole(int fd) {
  std::string text;
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace

RawPassTimes RawPass(const std::vector<std::filesystem::path>& files) {
  std::vector<char> block(kBlock);
  RawPassTimes times;
  const double start = Now();
  for (const auto& path : files) {
    const int fd = OpenOrThrow(path, O_RDWR);
    off_t offset = 0;
    // Ends on EOF (0) or error (-1). A short read advances the offset only by the bytes actually
    // read.
    for (ssize_t got; (got = ::pread(fd, block.data(), kBlock, offset)) > 0; offset += got) {
      if (::pwrite(fd, block.data(), static_cast<std::size_t>(got), offset) != got) {
        throw std::runtime_error("raw pass: write failed on " + path.string());
      }
    }
    // The fsync is timed on its own but is also included in the pass total.
    const double copied = Now();
    ::fsync(fd);
    times.fsyncSeconds += Now() - copied;
    ::close(fd);
  }
  times.seconds = Now() - start;
  return times;
}

ToolRun RunTool(const std::filesystem::path& tool, const std::filesystem::path& dir) {
  FILE* capture = std::tmpfile();
  if (capture == nullptr) throw std::runtime_error("no temporary file for the tool's output");
  const int captureFd = ::fileno(capture);
  ToolRun run;
  const double start = Now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::dup2(captureFd, 1);
    ::dup2(captureFd, 2);
    // Exit code 126 marks a chdir failure and 127 an exec failure. _exit avoids flushing the stdio
    // buffers the child inherited from the parent.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // WNOWAIT leaves the child unreaped, so its /proc entry stays readable. The wall time stops
  // here.
  siginfo_t info{};
  ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  run.seconds = Now() - start;
  ReadIoCounters(pid, run);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.peakResidentKb = usage.ru_maxrss;
  run.userSeconds = Seconds(usage.ru_utime);
  run.systemSeconds = Seconds(usage.ru_stime);
  // A signal death maps to 128 + signal; for example, signal 9 gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = ReadWhole(captureFd);
  std::fclose(capture);
  return run;
}

void RestoreFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The fsync makes the restored copy durable before any timed run.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  const int fd = OpenOrThrow(to, O_RDWR);
  ::fsync(fd);
  ::close(fd);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // With an even count this takes the upper middle value: {1,2,3,4} gives 3.
  return values[values.size() / 2];
}

double RelativeSpread(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // For sorted {1,2,3,4}: (values[3] - values[1]) / values[2] = (4-2)/3 ≈ 0.67.
  return (values[n * 3 / 4] - values[n / 4]) / values[n / 2];
}

}  // namespace vk::bench
