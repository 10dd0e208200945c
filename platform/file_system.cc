/*
 * Keeps one installed file system behind a function-local static pointer, the native one by
 * default; ScopedFileSystem swaps in another and restores the previous one when destroyed.
 */
#include "platform/file_system.h"

namespace vk::platform {
namespace {

FileSystem*& Installed() {
  static FileSystem* installed = &NativeFileSystem();
  return installed;
}

}  // namespace

FileSystem& Files() { return *Installed(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& files) : previous_(Installed()) {
  Installed() = &files;
}

ScopedFileSystem::~ScopedFileSystem() { Installed() = previous_; }

}  // namespace vk::platform
