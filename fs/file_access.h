// The file access layer: the only way the system reaches files. No operation
// raises an error; each returns its failure value and leaves the Windows code
// of the failure in LastFileError / LastOsError (0 after success). Every name
// passes through ConvertFileName right before the system call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

using FileHandle = int32_t;
inline constexpr FileHandle kNoFile = -1;

// OpenMode: access in bits 0-1, sharing in bits 4-6.
inline constexpr uint16_t kOpenRead = 0;
inline constexpr uint16_t kOpenWrite = 1;
inline constexpr uint16_t kOpenReadWrite = 2;
inline constexpr uint16_t kOpenNoAccess = 3;
inline constexpr uint16_t kShareCompat = 0;
inline constexpr uint16_t kShareExclusive = 16;
inline constexpr uint16_t kShareDenyWrite = 32;
inline constexpr uint16_t kShareDenyRead = 48;
inline constexpr uint16_t kShareDenyNone = 64;

// Create attributes.
inline constexpr uint16_t kAttrNormal = 0;
inline constexpr uint16_t kAttrReadOnly = 1;
inline constexpr uint16_t kAttrHidden = 2;
inline constexpr uint16_t kAttrSystem = 4;

// Seek origins.
inline constexpr uint16_t kSeekStart = 0;
inline constexpr uint16_t kSeekCurrent = 1;
inline constexpr uint16_t kSeekEnd = 2;

// Lock modes: low byte 0 lock, 1 unlock; bit 8 shared; bit 9 wait. Any other
// low byte fails with code 87 without reaching the file. A waiting lock waits
// only while the lock-wait switch (file_layer_state.h) is on.
inline constexpr uint16_t kLockExclusive = 0;
inline constexpr uint16_t kUnlock = 1;
inline constexpr uint16_t kLockShared = 256;
inline constexpr uint16_t kLockWait = 512;

FileHandle FileOpen(std::string_view name, uint16_t mode);
FileHandle FileCreate(std::string_view name, uint16_t attributes);
FileHandle FileCreateShared(std::string_view name, uint16_t attributes, uint16_t mode);
void FileClose(FileHandle handle);

// For a file the tool writes in its working directory (the error log), where
// another user may have put a link or a device under the name: only a
// regular file is used. A final symbolic link (a reparse point on Windows)
// is not followed and fails with code 1921; a directory, a FIFO or a device
// fails with code 5, and none of them is emptied or written.
struct RegularFileOpen {
  FileHandle handle = kNoFile;
  bool created = false;  // the name was free and the open made the file
};
// As FileCreate: an existing regular file is emptied.
RegularFileOpen FileCreateRegular(std::string_view name, uint16_t attributes);
// As FileOpen.
FileHandle FileOpenRegular(std::string_view name, uint16_t mode);

uint16_t FileRead(FileHandle handle, void* buffer, uint16_t count);
uint16_t FileWrite(FileHandle handle, const void* buffer, uint16_t count);  // 0 truncates
uint32_t FileReadLarge(FileHandle handle, void* buffer, uint32_t count);
uint32_t FileWriteLarge(FileHandle handle, const void* buffer, uint32_t count);  // 0 truncates

// Positioned transfers: one system call each, the file position is not used.
// The record buffer and the memo layer read and write through these.
uint32_t FileReadAt(FileHandle handle, void* buffer, uint32_t count, uint64_t offset);
uint32_t FileWriteAt(FileHandle handle, const void* buffer, uint32_t count, uint64_t offset);
// Size of the open file in bytes (0 and a code on failure).
uint64_t FileSize(FileHandle handle);
// Whether the handle names a regular file (false, with a code, when the
// system cannot tell).
bool FileIsRegular(FileHandle handle);

uint32_t FileSeek(FileHandle handle, int32_t offset, uint16_t origin);
uint64_t FileSeekLarge(FileHandle handle, int64_t offset, uint16_t origin);
uint64_t FileTell(FileHandle handle);
void FileCommit(FileHandle handle);

bool FileLock(FileHandle handle, uint32_t offset, uint32_t length, uint16_t mode);
bool FileLockLarge(FileHandle handle, uint64_t offset, uint64_t length, uint16_t mode);

bool FileExists(std::string_view name);
bool DirectoryExists(std::string_view name);
bool FileDelete(std::string_view name);
bool FileRename(std::string_view oldName, std::string_view newName);
bool DirMake(std::string_view name);
bool DirChange(std::string_view name);
bool DirRemove(std::string_view name);

struct FileSearchResult {
  bool found = false;
  std::string name;  // resolved name, at most 254 characters
};
FileSearchResult FileSearch(std::string_view name);
FileHandle FileSearchOpen(std::string_view name, uint16_t mode);
FileHandle FileCreateInDefault(std::string_view name, uint16_t attributes);

uint16_t LastFileError();  // 183 reported as 5
uint16_t LastOsError();

}  // namespace vk
