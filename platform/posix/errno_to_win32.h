// The one place where the POSIX backend turns errno values into the Windows
// codes that the rest of the system knows.
#pragma once

#include <string_view>

#include "platform/win32_codes.h"

namespace vk::platform {

// The code for an errno value. Values without an entry in the table become
// kGeneralFailure, so a failure is never reported as success.
win32::Code Win32FromErrno(int error);

// As Win32FromErrno, for a call on the named path: a missing file is
// kFileNotFound, but kPathNotFound when the directory part of the path
// (everything up to its last '/') does not exist as a directory.
win32::Code Win32FromErrnoAt(int error, std::string_view path);

}  // namespace vk::platform
