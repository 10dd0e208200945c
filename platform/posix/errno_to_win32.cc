/*
 * Translates errno values into Windows error codes by a linear search of a fixed table, falling
 * back to the general failure code. For a call on a path, ENOENT is refined further: when the
 * directory part of the path is not an existing directory, the result is path-not-found instead of
 * file-not-found.
 */
#include "platform/posix/errno_to_win32.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace vk::platform {
namespace {

struct ErrnoCode {
  int error;
  win32::Code code;
};

// Several errno values share one code, such as four that all become access denied; the search
// returns the first entry whose errno matches.
constexpr ErrnoCode kTable[] = {
    {ENOENT, win32::kFileNotFound},
    {ENOTDIR, win32::kPathNotFound},
    {EMFILE, win32::kTooManyOpenFiles},
    {ENFILE, win32::kTooManyOpenFiles},
    {EACCES, win32::kAccessDenied},
    {EPERM, win32::kAccessDenied},
    {EROFS, win32::kAccessDenied},
    {EISDIR, win32::kAccessDenied},
    {EBADF, win32::kInvalidHandle},
    {ENOMEM, win32::kNotEnoughMemory},
    {EXDEV, win32::kNotSameDevice},
    {ETXTBSY, win32::kSharingViolation},
    {ENOLCK, win32::kSharingBufferExceeded},
    {EINVAL, win32::kInvalidParameter},
    {EPIPE, win32::kBrokenPipe},
    {ENOSPC, win32::kDiskFull},
    {EDQUOT, win32::kDiskFull},
    {ENOTEMPTY, win32::kDirectoryNotEmpty},
    {EEXIST, win32::kAlreadyExists},
    {ENAMETOOLONG, win32::kFileNameTooLong},
    {EFBIG, win32::kFileTooLarge},
    {EIO, win32::kIoDevice},
    {ELOOP, win32::kCannotResolveName},
};

// The directory part of a path: up to and including its last '/'.
bool DirectoryPartExists(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return true;  // the current directory
  struct stat info{};
  // The slash stays in the string, so "/x" stats "/" rather than an empty path, and "a/b" stats
  // "a/".
  const std::string directory(path.substr(0, slash + 1));
  return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

win32::Code Win32FromErrno(int error) {
  for (const ErrnoCode& entry : kTable) {
    if (entry.error == error) return entry.code;
  }
  return win32::kGeneralFailure;
}

win32::Code Win32FromErrnoAt(int error, std::string_view path) {
  // Only ENOENT is refined, so the extra stat runs only on that error.
  if (error == ENOENT && !DirectoryPartExists(path)) return win32::kPathNotFound;
  return Win32FromErrno(error);
}

}  // namespace vk::platform
