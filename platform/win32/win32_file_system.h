// The file system of Windows: every call is the Win32 call of the same name,
// and every failure reports GetLastError() unchanged. Names go to the system
// as they are (backslashes, the system's own case rules, its wildcards).
// Handles are the system's file handles as 32-bit values (Windows keeps them
// below 2^32 even in 64-bit processes, and never uses 0, 1 or 2), so 0, 1
// and 2 stay free to stand for the standard streams.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace vk::platform {

class Win32FileSystem final : public FileSystem {
 public:
  Result<FileId> open(std::string_view name, const OpenRequest& request) override;
  win32::Code close(FileId file) override;
  Result<uint32_t> read(FileId file, void* buffer, uint32_t count) override;
  Result<uint32_t> write(FileId file, const void* buffer, uint32_t count) override;
  Result<uint32_t> readAt(FileId file, void* buffer, uint32_t count, uint64_t offset) override;
  Result<uint32_t> writeAt(FileId file, const void* buffer, uint32_t count,
                           uint64_t offset) override;
  Result<uint64_t> seek(FileId file, int64_t offset, SeekFrom from) override;
  win32::Code truncate(FileId file) override;
  win32::Code flush(FileId file) override;
  win32::Code startWriteBack(FileId file) override;
  Result<uint64_t> size(FileId file) override;
  Result<FileKind> kind(FileId file) override;
  win32::Code lock(FileId file, uint64_t offset, uint64_t length, LockKind kind) override;
  win32::Code unlock(FileId file, uint64_t offset, uint64_t length) override;
  Result<std::vector<DirEntry>> find(std::string_view pattern) override;
  win32::Code remove(std::string_view name) override;
  win32::Code rename(std::string_view oldName, std::string_view newName) override;
  win32::Code makeDirectory(std::string_view name) override;
  win32::Code changeDirectory(std::string_view name) override;
  win32::Code removeDirectory(std::string_view name) override;

 private:
  Result<FileId> openRegular(const std::string& path, const OpenRequest& request);
};

}  // namespace vk::platform
