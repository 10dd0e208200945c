// A fresh directory for one test, removed with everything in it at the end;
// optionally the current directory while the object lives.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vk {

class TempDir {
 public:
  enum class Enter { No, Yes };
  // Memory: in the memory file system where the system has one (/dev/shm),
  // for tests that write and flush many tables.
  enum class Storage { Default, Memory };
  explicit TempDir(Enter enter = Enter::No, Storage storage = Storage::Default);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a name inside the directory ('/' separated).
  std::string at(std::string_view name) const { return (path_ / name).string(); }

  // Writes a file (creating directories on the way) with these bytes.
  void writeFile(std::string_view name, std::string_view bytes) const;
  std::string readFile(std::string_view name) const;
  void makeDir(std::string_view name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previousCurrent_;
};

}  // namespace vk
