// A file system that wraps another and misbehaves on request: it fails the
// Nth call of chosen operations with a chosen Windows code (once, or from
// then on), or lets the Nth read or write move fewer bytes than asked. It
// counts the calls of every operation, so tests can also prove how many
// system calls a piece of work took. With no fault set it passes every call
// through unchanged. Calls may come from several threads (a table's
// background flush runs on its own); the counts are read once they are done.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vk {

enum class FileOp : uint8_t {
  Open, Close, Read, Write, ReadAt, WriteAt, Seek, Truncate, Flush, Size, Lock, Unlock,
  Find, Remove, Rename, MakeDirectory, ChangeDirectory, RemoveDirectory, StartWriteBack,
};
inline constexpr size_t kFileOpCount = 19;

class FaultFileSystem final : public platform::FileSystem {
 public:
  enum class Persistence { Once, FromThenOn };

  explicit FaultFileSystem(platform::FileSystem& inner) : inner_(inner) {}

  // Fails the nth call (1-based, counted from now) among `ops` with `code`.
  // A failed call does not reach the wrapped file system, except close,
  // which releases the handle whatever it reports, as a real close does.
  void failCall(std::initializer_list<FileOp> ops, int n, win32::Code code,
                Persistence persistence = Persistence::Once);
  // Lets the nth transfer among `ops` (Read, Write, ReadAt, WriteAt) move at
  // most `bytes` bytes; it reports success.
  void shortenCall(std::initializer_list<FileOp> ops, int n, uint32_t bytes);
  // Fails every write to the file opened under a name ending in `fileName`
  // whose bytes cover `offset`, as a bad spot or a full disk does, until
  // the faults are cleared.
  void failWritesCovering(std::string_view fileName, uint64_t offset, win32::Code code);
  void clearFaults();

  int calls(FileOp op) const;
  void resetCounts();
  // How many calls a fault has changed since the faults were set.
  int faultsFired() const;

  // The bytes of a file that a handle opened through this file system holds,
  // read through that handle: while a table is open denying others reading
  // (a Windows share mode), the system lets no other open read it. None when
  // no such handle is open.
  std::optional<std::string> openFileBytes(std::string_view path);
  // Makes these bytes the whole of such a file, through the same handle, as
  // another program could where sharing is not enforced; the handle's file
  // position stays. False when no such handle is open.
  bool replaceOpenFile(std::string_view path, std::string_view bytes);

  platform::Result<platform::FileId> open(std::string_view name,
                                          const platform::OpenRequest& request) override;
  win32::Code close(platform::FileId file) override;
  platform::Result<uint32_t> read(platform::FileId file, void* buffer, uint32_t count) override;
  platform::Result<uint32_t> write(platform::FileId file, const void* buffer,
                                   uint32_t count) override;
  platform::Result<uint32_t> readAt(platform::FileId file, void* buffer, uint32_t count,
                                    uint64_t offset) override;
  platform::Result<uint32_t> writeAt(platform::FileId file, const void* buffer, uint32_t count,
                                     uint64_t offset) override;
  platform::Result<uint64_t> seek(platform::FileId file, int64_t offset,
                                  platform::SeekFrom from) override;
  win32::Code truncate(platform::FileId file) override;
  win32::Code flush(platform::FileId file) override;
  win32::Code startWriteBack(platform::FileId file) override;
  platform::Result<uint64_t> size(platform::FileId file) override;
  platform::Result<platform::FileKind> kind(platform::FileId file) override;
  win32::Code lock(platform::FileId file, uint64_t offset, uint64_t length,
                   platform::LockKind kind) override;
  win32::Code unlock(platform::FileId file, uint64_t offset, uint64_t length) override;
  platform::Result<std::vector<platform::DirEntry>> find(std::string_view pattern) override;
  win32::Code remove(std::string_view name) override;
  win32::Code rename(std::string_view oldName, std::string_view newName) override;
  win32::Code makeDirectory(std::string_view name) override;
  win32::Code changeDirectory(std::string_view name) override;
  win32::Code removeDirectory(std::string_view name) override;

 private:
  struct Fault {
    uint32_t ops = 0;  // bit per FileOp
    int n = 0;
    int seen = 0;
    bool persistent = false;
    win32::Code code = win32::kSuccess;  // kSuccess: a shortened transfer
    uint32_t bytes = 0;
  };
  // What the faults make of this call.
  struct Verdict {
    win32::Code code = win32::kSuccess;
    bool shorten = false;
    uint32_t bytes = 0;
  };
  Verdict count(FileOp op);
  // The handle that holds the file open and the file system to use it with:
  // this one's inner, or that of a fault file system that this one wraps.
  struct Held {
    platform::FileSystem* files = nullptr;
    platform::FileId file = platform::kNoFileId;
  };
  Held held(std::string_view path);
  uint32_t limit(const Verdict& verdict, uint32_t count) const;

  struct CoveringFault {
    std::string fileName;
    uint64_t offset = 0;
    win32::Code code = win32::kSuccess;
    std::vector<platform::FileId> files;  // opened under that name
  };
  win32::Code coveringFault(platform::FileId file, uint64_t offset, uint32_t count);

  struct OpenFile {
    std::string path;  // absolute, '/' separated
    platform::FileId file = platform::kNoFileId;
  };

  platform::FileSystem& inner_;
  std::vector<CoveringFault> covering_;
  std::vector<OpenFile> open_;
  mutable std::mutex mutex_;  // guards what follows
  std::vector<Fault> faults_;
  std::array<int, kFileOpCount> calls_{};
  int fired_ = 0;
};

}  // namespace vk
