// What the benchmark measures: the raw pass over the table's files and one run
// of the tool as a process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vk::bench {

struct RawPassTimes {
  double seconds = 0;       // the whole pass
  double fsyncSeconds = 0;  // of which the fsync of the files
};

// Reads every file whole in 1 MiB blocks and writes each block back where it
// was, then flushes the files to disk: what copying the table once costs.
RawPassTimes RawPass(const std::vector<std::filesystem::path>& files);

struct ToolRun {
  double seconds = 0;
  long peakResidentKb = 0;  // ru_maxrss of the process
  double userSeconds = 0;   // processor time in the tool's own code
  double systemSeconds = 0;  // processor time in the kernel for it
  uint64_t readCalls = 0;   // read-family system calls (syscr)
  uint64_t writeCalls = 0;  // write-family system calls (syscw)
  int exitCode = -1;
  std::string output;  // standard output and error together; a clean run has none
};

// Resident memory as ru_maxrss counts it (KiB), in MiB.
inline double KbToMb(long kb) { return static_cast<double>(kb) / 1024.0; }

// Runs the tool in `dir` as the user would from a script: its own session
// (no terminal), standard input from /dev/null.
ToolRun RunTool(const std::filesystem::path& tool, const std::filesystem::path& dir);

// Copies `from` over `to` and flushes it, outside any timing.
void RestoreFile(const std::filesystem::path& from, const std::filesystem::path& to);

double Median(std::vector<double> values);
// The range of the middle half of the values over their median: how far one
// run moves from the next under the machine's load.
double RelativeSpread(std::vector<double> values);

}  // namespace vk::bench
