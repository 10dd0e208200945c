#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/posix/errno_to_win32.h"
#include "platform/posix/ofd_lock.h"
#include "platform/posix/share_modes.h"

static_assert(sizeof(off_t) == 8, "the build turns on 64-bit file offsets");

namespace vk::platform {
namespace {

std::string NativeName(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool Reads(Access access) { return access == Access::Read || access == Access::ReadWrite; }
bool Writes(Access access) { return access == Access::Write || access == Access::ReadWrite; }

// The descriptor is opened for reading and writing so that it can take part
// in sharing and hold locks of both kinds whatever the caller asked for. When
// the system refuses that, an existing file is opened with just the access
// that was asked for.
struct Descriptor {
  int fd = -1;
  int error = 0;
  bool readable = false;
  bool writable = false;
};

// A regular file only: a final link is not followed, and the open of a FIFO
// or a device must neither wait for a peer nor make a terminal ours.
int GuardFlags(const OpenRequest& request) {
  return request.regularFileOnly ? O_NOFOLLOW | O_NONBLOCK | O_NOCTTY : 0;
}

Descriptor OpenDescriptor(const std::string& path, const OpenRequest& request) {
  const bool create = request.disposition != Disposition::OpenExisting;
  const int exclusive = request.disposition == Disposition::CreateNew ? O_EXCL : 0;
  const int flags = O_CLOEXEC | GuardFlags(request) | (create ? O_CREAT | exclusive : 0);
  const mode_t permissions = (request.attributes & kAttributeReadOnly) ? 0444 : 0666;
  int fd = ::open(path.c_str(), flags | O_RDWR, permissions);
  if (fd >= 0) return {fd, 0, true, true};

  const int error = errno;
  const bool refused = error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
  if (!refused || create || request.access == Access::ReadWrite) return {-1, error};
  const int existing = O_CLOEXEC | GuardFlags(request);
  switch (request.access) {
    case Access::Read:
      fd = ::open(path.c_str(), existing | O_RDONLY);
      return {fd, fd < 0 ? errno : 0, true, false};
    case Access::Write:
      fd = ::open(path.c_str(), existing | O_WRONLY);
      return {fd, fd < 0 ? errno : 0, false, true};
    case Access::None:
    case Access::ReadWrite:
      break;
  }
  fd = ::open(path.c_str(), existing | O_PATH);
  return {fd, fd < 0 ? errno : 0, false, false};
}

// What stands under the name, looked at before anything is opened, so that
// a device is not even opened (opening one can act: a tape rewinds).
win32::Code RefusedBeforeOpen(const std::string& path) {
  struct stat info{};
  if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return win32::kSuccess;
  return S_ISLNK(info.st_mode) ? win32::kCannotResolveName : win32::kAccessDenied;
}

// What was opened, looked at once more: the name may have changed hands
// since it was looked at.
win32::Code RefusedAfterOpen(int fd) {
  struct stat info{};
  if (fstat(fd, &info) != 0) return Win32FromErrno(errno);
  if (!S_ISREG(info.st_mode)) return win32::kAccessDenied;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Win32FromErrno(errno);
  return win32::kSuccess;
}

win32::Code OpenFailure(int error, const std::string& path, const OpenRequest& request) {
  if (error == EEXIST && request.disposition == Disposition::CreateNew) return win32::kFileExists;
  return Win32FromErrnoAt(error, path);
}

win32::Code ShareForOpen(const Descriptor& descriptor, const OpenRequest& request) {
  // An open without data access neither checks nor counts, as on Windows.
  if (request.access == Access::None) return win32::kSuccess;
  // Announcements are shared locks, which only a readable descriptor holds.
  if (!descriptor.readable) return win32::kAccessDenied;
  return JoinSharing(descriptor.fd, descriptor.writable,
                     {Reads(request.access), Writes(request.access), request.othersMayRead,
                      request.othersMayWrite});
}

// Windows refuses to delete or rename a file that is open (no open of this
// layer lets others delete); a POSIX unlink would pull it from under its users.
bool InUse(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool used = AnnouncedAccess(fd);
  ::close(fd);
  return used;
}

bool IsDirectory(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// In a pattern only * and ? are wildcards; a bracket is an ordinary character.
std::string FnmatchPattern(std::string_view last) {
  std::string pattern;
  for (char c : last) {
    if (c == '[') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

std::vector<DirEntry> MatchEntries(DIR* directory, const std::string& directoryPath,
                                   std::string_view last) {
  const std::string pattern = FnmatchPattern(last);
  std::vector<DirEntry> entries;
  while (const dirent* entry = readdir(directory)) {
    if (fnmatch(pattern.c_str(), entry->d_name, 0) != 0) continue;
    const bool known = entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK;
    const bool isDirectory =
        known ? entry->d_type == DT_DIR : IsDirectory(directoryPath + entry->d_name);
    entries.push_back({entry->d_name, isDirectory});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

template <typename Transfer>
Result<uint32_t> RetryOnSignal(Transfer transfer) {
  ssize_t done;
  do {
    done = transfer();
  } while (done < 0 && errno == EINTR);
  if (done < 0) return {0, Win32FromErrno(errno)};
  return {static_cast<uint32_t>(done), win32::kSuccess};
}

// A transfer on a file either completes or fails, as on Windows: a partial
// transfer goes on with the rest, so that a failure further on (a bad
// sector, a full disk) is reported with its code instead of as a short
// count. A read stops early only at the end of the file.
template <typename Transfer>
Result<uint32_t> TransferAll(uint32_t count, Transfer transfer) {
  uint32_t moved = 0;
  while (moved < count) {
    const Result<uint32_t> step = RetryOnSignal([&] { return transfer(moved); });
    if (!step.ok()) return {moved, step.code};
    if (step.value == 0) break;
    moved += step.value;
  }
  return {moved, win32::kSuccess};
}

int Whence(SeekFrom from) {
  switch (from) {
    case SeekFrom::Current:
      return SEEK_CUR;
    case SeekFrom::End:
      return SEEK_END;
    case SeekFrom::Start:
      break;
  }
  return SEEK_SET;
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [file, record] : files_) {
    if (file > 2) ::close(file);
  }
}

PosixFileSystem::OpenFile* PosixFileSystem::known(FileId file) {
  std::lock_guard lock(filesMutex_);
  auto found = files_.find(file);
  return found == files_.end() ? nullptr : &found->second;
}

PosixFileSystem::OpenFile* PosixFileSystem::adopt(FileId file) {
  if (OpenFile* record = known(file)) return record;
  if (fcntl(file, F_GETFD) < 0) return nullptr;
  std::lock_guard lock(filesMutex_);
  return &files_[file];
}

Result<FileId> PosixFileSystem::open(std::string_view name, const OpenRequest& request) {
  const std::string path = NativeName(name);
  // A new file is made or nothing is opened: whatever has the name fails it.
  if (request.regularFileOnly && request.disposition != Disposition::CreateNew) {
    if (const win32::Code refused = RefusedBeforeOpen(path); refused != win32::kSuccess) {
      return {kNoFileId, refused};
    }
  }
  const Descriptor descriptor = OpenDescriptor(path, request);
  if (descriptor.fd < 0) return {kNoFileId, OpenFailure(descriptor.error, path, request)};

  win32::Code code =
      request.regularFileOnly ? RefusedAfterOpen(descriptor.fd) : win32::kSuccess;
  if (code == win32::kSuccess) code = ShareForOpen(descriptor, request);
  // Truncation waits until sharing allowed the open: a refused create must
  // not destroy the file that another open holds.
  if (code == win32::kSuccess && request.disposition == Disposition::CreateAlways &&
      ftruncate(descriptor.fd, 0) != 0) {
    code = Win32FromErrno(errno);
  }
  if (code != win32::kSuccess) {
    ::close(descriptor.fd);
    return {kNoFileId, code};
  }
  {
    std::lock_guard lock(filesMutex_);
    files_[descriptor.fd] = OpenFile{Reads(request.access), Writes(request.access), {}};
  }
  return {descriptor.fd, win32::kSuccess};
}

win32::Code PosixFileSystem::close(FileId file) {
  {
    std::lock_guard lock(filesMutex_);
    files_.erase(file);
  }
  // After EINTR the descriptor is gone all the same.
  if (::close(file) != 0 && errno != EINTR) return Win32FromErrno(errno);
  return win32::kSuccess;
}

Result<uint32_t> PosixFileSystem::read(FileId file, void* buffer, uint32_t count) {
  if (const OpenFile* record = known(file); record && !record->mayRead) {
    return {0, win32::kAccessDenied};
  }
  return RetryOnSignal([&] { return ::read(file, buffer, count); });
}

Result<uint32_t> PosixFileSystem::write(FileId file, const void* buffer, uint32_t count) {
  if (const OpenFile* record = known(file); record && !record->mayWrite) {
    return {0, win32::kAccessDenied};
  }
  const auto* bytes = static_cast<const char*>(buffer);
  return TransferAll(count,
                     [&](uint32_t done) { return ::write(file, bytes + done, count - done); });
}

Result<uint32_t> PosixFileSystem::readAt(FileId file, void* buffer, uint32_t count,
                                         uint64_t offset) {
  if (const OpenFile* record = known(file); record && !record->mayRead) {
    return {0, win32::kAccessDenied};
  }
  auto* bytes = static_cast<char*>(buffer);
  return TransferAll(count, [&](uint32_t done) {
    return ::pread(file, bytes + done, count - done, static_cast<off_t>(offset + done));
  });
}

Result<uint32_t> PosixFileSystem::writeAt(FileId file, const void* buffer, uint32_t count,
                                          uint64_t offset) {
  if (const OpenFile* record = known(file); record && !record->mayWrite) {
    return {0, win32::kAccessDenied};
  }
  const auto* bytes = static_cast<const char*>(buffer);
  return TransferAll(count, [&](uint32_t done) {
    return ::pwrite(file, bytes + done, count - done, static_cast<off_t>(offset + done));
  });
}

Result<uint64_t> PosixFileSystem::seek(FileId file, int64_t offset, SeekFrom from) {
  const off_t position = lseek(file, static_cast<off_t>(offset), Whence(from));
  if (position < 0) {
    // The origin is always valid, so an invalid argument is a position
    // before the start of the file.
    return {0, errno == EINVAL ? win32::kNegativeSeek : Win32FromErrno(errno)};
  }
  return {static_cast<uint64_t>(position), win32::kSuccess};
}

win32::Code PosixFileSystem::truncate(FileId file) {
  if (const OpenFile* record = known(file); record && !record->mayWrite) {
    return win32::kAccessDenied;
  }
  const off_t position = lseek(file, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file, position) != 0) return Win32FromErrno(errno);
  return win32::kSuccess;
}

win32::Code PosixFileSystem::flush(FileId file) {
  return fsync(file) == 0 ? win32::kSuccess : Win32FromErrno(errno);
}

win32::Code PosixFileSystem::startWriteBack(FileId file) {
  // Write-out of the dirty pages only, without waiting before or after: the
  // wait, and the error the kernel keeps for the fsync, stay the flush's.
  if (sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE) == 0) return win32::kSuccess;
  // A descriptor that names no file with pages (a pipe), or a kernel or file
  // system without the call, has nothing to start.
  if (errno == ESPIPE || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    return win32::kSuccess;
  }
  return Win32FromErrno(errno);
}

Result<uint64_t> PosixFileSystem::size(FileId file) {
  struct stat info{};
  if (fstat(file, &info) != 0) return {0, Win32FromErrno(errno)};
  return {static_cast<uint64_t>(info.st_size), win32::kSuccess};
}

Result<FileKind> PosixFileSystem::kind(FileId file) {
  struct stat info{};
  if (fstat(file, &info) != 0) return {FileKind::Other, Win32FromErrno(errno)};
  return {S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other, win32::kSuccess};
}

win32::Code PosixFileSystem::lock(FileId file, uint64_t offset, uint64_t length, LockKind kind) {
  // The bytes from kReservedBase up belong to the sharing of every open.
  if (offset >= kReservedBase || length > kReservedBase - offset) return win32::kLockViolation;
  OpenFile* record = adopt(file);
  if (record == nullptr) return win32::kInvalidHandle;
  const ByteRange range{offset, length};
  if (!record->locks.admits(range, kind.shared)) return win32::kLockViolation;

  if (length != 0) {
    const int error = SetOfdLock(file, kind.shared ? OfdLockType::Shared : OfdLockType::Exclusive,
                                 offset, length, kind.wait);
    // A wait cut short by a signal ends as a refusal, so that the caller
    // gets to see the break request instead of waiting on.
    if (error == EAGAIN || error == EACCES || error == EINTR || error == EDEADLK) {
      return win32::kLockViolation;
    }
    if (error != 0) return Win32FromErrno(error);
  }
  record->locks.add(range, kind.shared);
  return win32::kSuccess;
}

win32::Code PosixFileSystem::unlock(FileId file, uint64_t offset, uint64_t length) {
  OpenFile* record = adopt(file);
  if (record == nullptr) return win32::kInvalidHandle;
  const ByteRange range{offset, length};
  if (!record->locks.remove(range)) return win32::kNotLocked;
  for (const ByteRange& gap : record->locks.uncovered(range)) {
    const int error = SetOfdLock(file, OfdLockType::Unlock, gap.offset, gap.length, false);
    if (error != 0) return Win32FromErrno(error);
  }
  return win32::kSuccess;
}

Result<std::vector<DirEntry>> PosixFileSystem::find(std::string_view pattern) {
  const std::string path = NativeName(pattern);
  const size_t slash = path.rfind('/');
  const std::string directoryPath = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string last = path.substr(directoryPath.size());

  if (last.find_first_of("*?") == std::string::npos) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) return {{}, Win32FromErrnoAt(errno, path)};
    return {{DirEntry{last, S_ISDIR(info.st_mode)}}, win32::kSuccess};
  }

  std::unique_ptr<DIR, int (*)(DIR*)> directory(
      opendir(directoryPath.empty() ? "." : directoryPath.c_str()), closedir);
  if (!directory) return {{}, Win32FromErrnoAt(errno, directoryPath)};
  std::vector<DirEntry> entries = MatchEntries(directory.get(), directoryPath, last);
  if (entries.empty()) return {{}, win32::kFileNotFound};
  return {std::move(entries), win32::kSuccess};
}

win32::Code PosixFileSystem::remove(std::string_view name) {
  const std::string path = NativeName(name);
  if (InUse(path)) return win32::kSharingViolation;
  return unlink(path.c_str()) == 0 ? win32::kSuccess : Win32FromErrnoAt(errno, path);
}

win32::Code PosixFileSystem::rename(std::string_view oldName, std::string_view newName) {
  const std::string from = NativeName(oldName);
  const std::string to = NativeName(newName);
  if (InUse(from)) return win32::kSharingViolation;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return win32::kSuccess;
  }
  int error = errno;
  if (error == EINVAL) {
    // A file system that cannot refuse to replace: look first.
    struct stat info{};
    if (lstat(to.c_str(), &info) == 0) return win32::kAlreadyExists;
    if (::rename(from.c_str(), to.c_str()) == 0) return win32::kSuccess;
    error = errno;
  }
  if (error != ENOENT) return Win32FromErrno(error);
  struct stat info{};
  if (lstat(from.c_str(), &info) != 0) return Win32FromErrnoAt(error, from);
  return win32::kPathNotFound;  // the file is there; the new name's directory is not
}

win32::Code PosixFileSystem::makeDirectory(std::string_view name) {
  const std::string path = NativeName(name);
  return mkdir(path.c_str(), 0777) == 0 ? win32::kSuccess : Win32FromErrnoAt(errno, path);
}

win32::Code PosixFileSystem::changeDirectory(std::string_view name) {
  const std::string path = NativeName(name);
  return chdir(path.c_str()) == 0 ? win32::kSuccess : Win32FromErrnoAt(errno, path);
}

win32::Code PosixFileSystem::removeDirectory(std::string_view name) {
  const std::string path = NativeName(name);
  return rmdir(path.c_str()) == 0 ? win32::kSuccess : Win32FromErrnoAt(errno, path);
}

PosixFileSystem& ThePosixFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace vk::platform
