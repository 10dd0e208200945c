// The file system of a POSIX host (Linux). Names: every backslash becomes
// '/' right before the system call; nothing else is rewritten, so lookups
// are case-sensitive. Handles are descriptors; 0, 1 and 2 are the standard
// streams. Sharing follows share_modes.h, byte-range locks are
// open-file-description locks, flush is fsync, a write-back start is
// sync_file_range. Transfers and flushes of different handles may come from
// different threads.
#pragma once

#include <map>
#include <mutex>

#include "platform/file_system.h"
#include "platform/posix/held_locks.h"

namespace vk::platform {

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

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
  // What the open asked for, which the descriptor (opened for reading and
  // writing whenever the system allows, so that it can hold every kind of
  // lock) does not enforce by itself.
  // Standard streams and other descriptors that this file system did not
  // open are adopted on their first lock, keeping their own rights.
  struct OpenFile {
    bool mayRead = true;
    bool mayWrite = true;
    HeldLocks locks;
  };
  // The record of a handle that this file system opened, or nullptr.
  OpenFile* known(FileId file);
  // The record of any open descriptor, adopting it if need be; nullptr for
  // a handle that is not open.
  OpenFile* adopt(FileId file);

  // Guards the map itself: a table's background reads and flushes look up
  // their handle while the main thread opens and closes others. A record
  // stays where it is until its handle is closed, which only its user does.
  std::mutex filesMutex_;
  std::map<FileId, OpenFile> files_;
};

// The process's POSIX file system.
PosixFileSystem& ThePosixFileSystem();

}  // namespace vk::platform
