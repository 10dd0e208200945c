#include "platform/file_system.h"

#include "platform/posix/posix_file_system.h"

namespace vk::platform {
namespace {

FileSystem*& Installed() {
  static FileSystem* installed = &ThePosixFileSystem();
  return installed;
}

}  // namespace

FileSystem& Files() { return *Installed(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& files) : previous_(Installed()) {
  Installed() = &files;
}

ScopedFileSystem::~ScopedFileSystem() { Installed() = previous_; }

}  // namespace vk::platform
