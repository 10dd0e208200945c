// The process's handles as the platform layer numbers them: 0, 1 and 2 are
// the standard input, output and error (whatever the process's standard
// handles are at the time of the call); any other number is a system handle.
#pragma once

#include <windows.h>

#include "platform/file_system.h"

namespace vk::platform {

HANDLE NativeHandle(FileId file);
FileId FileIdOf(HANDLE handle);

}  // namespace vk::platform
