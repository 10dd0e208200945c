#include "platform/posix/posix_file_system.h"

namespace vk::platform {

FileSystem& NativeFileSystem() { return ThePosixFileSystem(); }

// A backslash is an ordinary character of a name here.
NameRules NativeNameRules() { return {"/", false}; }

}  // namespace vk::platform
