// libFuzzer entry: every input is one table file and memo file for the tool's
// whole run (swap_case.h). A broken promise aborts, so the fuzzer keeps the
// input like any crash. The cases run in a directory of their own, on a
// memory file system where there is one; the fuzzer's own files (corpus,
// crash inputs) stay where it was started.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/swap_case.h"

namespace {

std::filesystem::path& WorkDirectory() {
  static std::filesystem::path directory;
  return directory;
}

void RemoveWorkDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkDirectory(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  WorkDirectory() = base / ("veskaro-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(WorkDirectory());
  std::atexit(RemoveWorkDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(WorkDirectory());
  const std::string broken = vk::fuzz::RunSwapCase({data, size});
  std::filesystem::current_path(started);
  if (!broken.empty()) {
    std::fprintf(stderr, "veskaro fuzz case: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
