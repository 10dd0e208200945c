/*
 * Creates a randomly named directory under the temporary or memory file system and optionally
 * enters it. On destruction it restores the earlier current directory, then removes the directory
 * with everything in it.
 */
#include "testing/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace vk {

namespace {

std::filesystem::path BaseFor(TempDir::Storage storage) {
  const std::filesystem::path memory = "/dev/shm";
  std::error_code ignored;
  // Memory storage falls back to the ordinary temporary directory when /dev/shm is not a
  // directory.
  if (storage == TempDir::Storage::Memory && std::filesystem::is_directory(memory, ignored)) {
    return memory;
  }
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempDir::TempDir(Enter enter, Storage storage) {
  std::random_device random;
  const auto base = BaseFor(storage);
  // create_directory returns false when the name already exists, so a new random name is drawn
  // until one is created.
  do {
    path_ = base / ("vk-test-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
  if (enter == Enter::Yes) {
    previousCurrent_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The current directory is restored before removal, and errors are ignored so the destructor
  // does not throw.
  if (!previousCurrent_.empty()) std::filesystem::current_path(previousCurrent_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::writeFile(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string TempDir::readFile(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempDir::makeDir(std::string_view name) const {
  std::filesystem::create_directories(path_ / name);
}

}  // namespace vk
