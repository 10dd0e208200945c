// The operating system's file services as the file layer sees them. Every
// call answers with a value and a Windows code (0 = success); nothing throws
// and nothing raises. Names arrive as the file layer converted them, with
// backslashes as separators; a backend rewrites only what its system needs.
//
// The sharing rules are those of a Windows open: an open names the access it
// wants and what it lets others do, and fails with kSharingViolation when it
// conflicts with an open that is already there, in this or another process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_codes.h"

namespace vk::platform {

// A backend's handle: 0, 1 and 2 are the standard input, output and error.
using FileId = int32_t;
inline constexpr FileId kNoFileId = -1;

enum class Access : uint8_t { None, Read, Write, ReadWrite };
enum class Disposition : uint8_t {
  OpenExisting,  // fails when the file does not exist
  CreateAlways,  // creates, or truncates an existing file once sharing allowed the open
  CreateNew,     // creates; fails with kFileExists when anything, a link too, has the name
};
enum class SeekFrom : uint8_t { Start, Current, End };
// What an open handle names: only a regular file keeps bytes at positions.
enum class FileKind : uint8_t { Regular, Other };

// File attributes given when a file is created.
inline constexpr uint32_t kAttributeReadOnly = 0x01;
inline constexpr uint32_t kAttributeHidden = 0x02;
inline constexpr uint32_t kAttributeSystem = 0x04;
inline constexpr uint32_t kAttributeArchive = 0x20;

struct OpenRequest {
  Access access = Access::Read;
  bool othersMayRead = true;
  bool othersMayWrite = true;
  Disposition disposition = Disposition::OpenExisting;
  uint32_t attributes = kAttributeArchive;  // used only when the file is created
  // For a file written in a directory that others may write to: a final
  // symbolic link (a reparse point on Windows) is not followed but refused
  // with kCannotResolveName, and anything else that is not a regular file (a
  // directory, a FIFO, a device) is refused with kAccessDenied before it is
  // truncated or written.
  bool regularFileOnly = false;
};

struct LockKind {
  bool shared = false;  // else exclusive
  bool wait = false;    // else fail at once when the range is held
};

struct DirEntry {
  std::string name;
  bool isDirectory = false;
};

template <typename T>
struct Result {
  T value{};
  win32::Code code = win32::kSuccess;
  bool ok() const { return code == win32::kSuccess; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Result<FileId> open(std::string_view name, const OpenRequest& request) = 0;
  virtual win32::Code close(FileId file) = 0;

  // Sequential transfers at the file position, which they advance.
  virtual Result<uint32_t> read(FileId file, void* buffer, uint32_t count) = 0;
  virtual Result<uint32_t> write(FileId file, const void* buffer, uint32_t count) = 0;
  // Positioned transfers: the file position is neither used nor moved.
  virtual Result<uint32_t> readAt(FileId file, void* buffer, uint32_t count,
                                  uint64_t offset) = 0;
  virtual Result<uint32_t> writeAt(FileId file, const void* buffer, uint32_t count,
                                   uint64_t offset) = 0;

  // Moves the file position; the value is the new position.
  virtual Result<uint64_t> seek(FileId file, int64_t offset, SeekFrom from) = 0;
  // Sets the end of the file at the current position.
  virtual win32::Code truncate(FileId file) = 0;
  virtual win32::Code flush(FileId file) = 0;
  // Starts writing the file's changed bytes to the disk and returns without
  // waiting for them, so that a flush later has less left to wait for. Only
  // the flush says whether the bytes are kept; where the system has no such
  // call, or the file no disk behind it, this starts nothing and succeeds.
  virtual win32::Code startWriteBack(FileId file) = 0;
  virtual Result<uint64_t> size(FileId file) = 0;
  // A device, pipe, socket or directory is Other.
  virtual Result<FileKind> kind(FileId file) = 0;

  // Byte-range locks, owned by the handle. As on Windows, an exclusive range
  // overlaps no other lock, not even one of the same handle, and an unlock
  // names exactly a range that the handle locked.
  virtual win32::Code lock(FileId file, uint64_t offset, uint64_t length, LockKind kind) = 0;
  virtual win32::Code unlock(FileId file, uint64_t offset, uint64_t length) = 0;

  // The entries of one directory that match the last part of the pattern,
  // in which * and ? are wildcards; in name order. kFileNotFound when none
  // matches, kPathNotFound when the directory does not exist.
  virtual Result<std::vector<DirEntry>> find(std::string_view pattern) = 0;

  virtual win32::Code remove(std::string_view name) = 0;
  // Fails with kAlreadyExists when the new name is taken.
  virtual win32::Code rename(std::string_view oldName, std::string_view newName) = 0;
  virtual win32::Code makeDirectory(std::string_view name) = 0;
  virtual win32::Code changeDirectory(std::string_view name) = 0;
  virtual win32::Code removeDirectory(std::string_view name) = 0;
};

// The system's own file system: the backend that this build carries.
FileSystem& NativeFileSystem();

// How a user writes a file name on this system: the characters that part a
// directory from a name, and whether names that differ only in the case of
// their letters name one file.
struct NameRules {
  std::string_view separators;
  bool caseBlind = false;
};
NameRules NativeNameRules();

// The installed file system; the native one unless a test installed another.
FileSystem& Files();

// Installs a file system for the lifetime of the guard (tests). The guard
// does not own it.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& files);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

}  // namespace vk::platform
