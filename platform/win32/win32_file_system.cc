#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/native_handle.h"

namespace vk::platform {
namespace {

win32::Code LastError() { return GetLastError(); }

win32::Code Outcome(BOOL ok) { return ok ? win32::kSuccess : LastError(); }

DWORD DesiredAccess(Access access) {
  switch (access) {
    case Access::Read:
      return GENERIC_READ;
    case Access::Write:
      return GENERIC_WRITE;
    case Access::ReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case Access::None:
      break;
  }
  return 0;
}

// No open of this layer lets others delete or rename the file.
DWORD ShareMode(const OpenRequest& request) {
  return (request.othersMayRead ? FILE_SHARE_READ : 0) |
         (request.othersMayWrite ? FILE_SHARE_WRITE : 0);
}

DWORD MoveMethod(SeekFrom from) {
  switch (from) {
    case SeekFrom::Current:
      return FILE_CURRENT;
    case SeekFrom::End:
      return FILE_END;
    case SeekFrom::Start:
      break;
  }
  return FILE_BEGIN;
}

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

// The end of a pipe, and a positioned read past the end of a file, are the
// end of the data: no bytes, no failure.
bool EndOfData(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF; }

// A positioned transfer on a handle opened for synchronous use moves the
// file position to its end; the position is put back, because the caller's
// sequential transfers on the same handle go on from where they were.
class KeepPosition {
 public:
  explicit KeepPosition(HANDLE handle) : handle_(handle) {
    kept_ = SetFilePointerEx(handle_, LARGE_INTEGER{}, &position_, FILE_CURRENT);
  }
  ~KeepPosition() {
    if (kept_) SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
  }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
  BOOL kept_ = FALSE;
};

DWORD CreationDisposition(Disposition disposition) {
  switch (disposition) {
    case Disposition::CreateAlways:
      return CREATE_ALWAYS;
    case Disposition::CreateNew:
      return CREATE_NEW;
    case Disposition::OpenExisting:
      break;
  }
  return OPEN_EXISTING;
}

// A disk file that is not a directory; consoles, pipes and devices such as
// NUL are of other types. `attributes` receives a disk file's attributes.
Result<FileKind> KindOf(HANDLE handle, DWORD& attributes) {
  attributes = 0;
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return {FileKind::Other, LastError()};
  if (type != FILE_TYPE_DISK) return {FileKind::Other, win32::kSuccess};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return {FileKind::Other, LastError()};
  attributes = information.dwFileAttributes;
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return {directory ? FileKind::Other : FileKind::Regular, win32::kSuccess};
}

// A link (any reparse point) is refused as a name that does not resolve, a
// directory or device as a file that may not be opened.
win32::Code NotARegularFile(HANDLE handle) {
  DWORD attributes = 0;
  const Result<FileKind> kind = KindOf(handle, attributes);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return win32::kCannotResolveName;
  return kind.ok() && kind.value == FileKind::Regular ? win32::kSuccess : win32::kAccessDenied;
}

}  // namespace

Result<FileId> Win32FileSystem::open(std::string_view name, const OpenRequest& request) {
  if (request.regularFileOnly) return openRegular(std::string(name), request);
  const std::string path(name);
  const bool create = request.disposition != Disposition::OpenExisting;
  const HANDLE handle = CreateFileA(path.c_str(), DesiredAccess(request.access), ShareMode(request),
                                    nullptr, CreationDisposition(request.disposition),
                                    create ? request.attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {kNoFileId, LastError()};
  return {FileIdOf(handle), win32::kSuccess};
}

// The name is opened as it stands, a reparse point as itself, and looked at
// before anything is emptied; a file that is not there yet is created new,
// so that nothing put under the name meanwhile is taken over.
Result<FileId> Win32FileSystem::openRegular(const std::string& path, const OpenRequest& request) {
  // The name's own attributes first (a link's, not its target's): not every
  // system reports the reparse point on a handle opened as itself.
  const DWORD named = GetFileAttributesA(path.c_str());
  if (request.disposition != Disposition::CreateNew && named != INVALID_FILE_ATTRIBUTES &&
      (named & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return {kNoFileId, win32::kCannotResolveName};
  }
  const DWORD access = DesiredAccess(request.access);
  HANDLE handle = CreateFileA(path.c_str(), access, ShareMode(request), nullptr,
                              request.disposition == Disposition::CreateNew ? CREATE_NEW
                                                                            : OPEN_EXISTING,
                              request.attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND &&
      request.disposition == Disposition::CreateAlways) {
    handle = CreateFileA(path.c_str(), access, ShareMode(request), nullptr, CREATE_NEW,
                         request.attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return {kNoFileId, LastError()};
  win32::Code code = NotARegularFile(handle);
  if (code == win32::kSuccess && request.disposition == Disposition::CreateAlways &&
      !SetEndOfFile(handle)) {
    code = LastError();
  }
  if (code != win32::kSuccess) {
    CloseHandle(handle);
    return {kNoFileId, code};
  }
  return {FileIdOf(handle), win32::kSuccess};
}

win32::Code Win32FileSystem::close(FileId file) { return Outcome(CloseHandle(NativeHandle(file))); }

Result<uint32_t> Win32FileSystem::read(FileId file, void* buffer, uint32_t count) {
  DWORD done = 0;
  if (ReadFile(NativeHandle(file), buffer, count, &done, nullptr)) return {done, win32::kSuccess};
  const DWORD error = GetLastError();
  if (EndOfData(error)) return {0, win32::kSuccess};
  return {done, error};
}

Result<uint32_t> Win32FileSystem::write(FileId file, const void* buffer, uint32_t count) {
  DWORD done = 0;
  const BOOL ok = WriteFile(NativeHandle(file), buffer, count, &done, nullptr);
  return {done, Outcome(ok)};
}

Result<uint32_t> Win32FileSystem::readAt(FileId file, void* buffer, uint32_t count,
                                         uint64_t offset) {
  const HANDLE handle = NativeHandle(file);
  KeepPosition keep(handle);
  OVERLAPPED at = At(offset);
  DWORD done = 0;
  if (ReadFile(handle, buffer, count, &done, &at)) return {done, win32::kSuccess};
  const DWORD error = GetLastError();
  if (EndOfData(error)) return {0, win32::kSuccess};
  return {done, error};
}

Result<uint32_t> Win32FileSystem::writeAt(FileId file, const void* buffer, uint32_t count,
                                          uint64_t offset) {
  const HANDLE handle = NativeHandle(file);
  KeepPosition keep(handle);
  OVERLAPPED at = At(offset);
  DWORD done = 0;
  const BOOL ok = WriteFile(handle, buffer, count, &done, &at);
  return {done, Outcome(ok)};
}

Result<uint64_t> Win32FileSystem::seek(FileId file, int64_t offset, SeekFrom from) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(NativeHandle(file), distance, &position, MoveMethod(from))) {
    return {0, LastError()};
  }
  return {static_cast<uint64_t>(position.QuadPart), win32::kSuccess};
}

win32::Code Win32FileSystem::truncate(FileId file) {
  return Outcome(SetEndOfFile(NativeHandle(file)));
}

win32::Code Win32FileSystem::flush(FileId file) {
  return Outcome(FlushFileBuffers(NativeHandle(file)));
}

// Windows has no call that starts the write-back of a file without waiting
// for it (FlushFileBuffers waits); the system's lazy writer and the flush at
// the end do it all.
win32::Code Win32FileSystem::startWriteBack(FileId) { return win32::kSuccess; }

Result<uint64_t> Win32FileSystem::size(FileId file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(NativeHandle(file), &size)) return {0, LastError()};
  return {static_cast<uint64_t>(size.QuadPart), win32::kSuccess};
}

Result<FileKind> Win32FileSystem::kind(FileId file) {
  DWORD attributes = 0;
  return KindOf(NativeHandle(file), attributes);
}

win32::Code Win32FileSystem::lock(FileId file, uint64_t offset, uint64_t length, LockKind kind) {
  OVERLAPPED at = At(offset);
  const DWORD flags =
      (kind.shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK) | (kind.wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return Outcome(LockFileEx(NativeHandle(file), flags, 0, static_cast<DWORD>(length),
                            static_cast<DWORD>(length >> 32), &at));
}

win32::Code Win32FileSystem::unlock(FileId file, uint64_t offset, uint64_t length) {
  OVERLAPPED at = At(offset);
  return Outcome(UnlockFileEx(NativeHandle(file), 0, static_cast<DWORD>(length),
                              static_cast<DWORD>(length >> 32), &at));
}

Result<std::vector<DirEntry>> Win32FileSystem::find(std::string_view pattern) {
  const std::string path(pattern);
  WIN32_FIND_DATAA data{};
  const HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return {{}, LastError()};
  std::vector<DirEntry> entries;
  do {
    entries.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(search, &data));
  FindClose(search);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return {std::move(entries), win32::kSuccess};
}

win32::Code Win32FileSystem::remove(std::string_view name) {
  return Outcome(DeleteFileA(std::string(name).c_str()));
}

win32::Code Win32FileSystem::rename(std::string_view oldName, std::string_view newName) {
  return Outcome(MoveFileA(std::string(oldName).c_str(), std::string(newName).c_str()));
}

win32::Code Win32FileSystem::makeDirectory(std::string_view name) {
  return Outcome(CreateDirectoryA(std::string(name).c_str(), nullptr));
}

win32::Code Win32FileSystem::changeDirectory(std::string_view name) {
  return Outcome(SetCurrentDirectoryA(std::string(name).c_str()));
}

win32::Code Win32FileSystem::removeDirectory(std::string_view name) {
  return Outcome(RemoveDirectoryA(std::string(name).c_str()));
}

FileSystem& NativeFileSystem() {
  static Win32FileSystem files;
  return files;
}

NameRules NativeNameRules() { return {"/\\", true}; }

}  // namespace vk::platform
