#include "platform/posix/posix_file_system.h"

namespace vk::platform {

FileSystem& NativeFileSystem() { return ThePosixFileSystem(); }

}  // namespace vk::platform
