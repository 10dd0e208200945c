/*
 * Runs one positioned read as a BackgroundJob. got_ gets the bytes read, or 0 on failure, with no
 * file-layer code recorded, and finish returns it after waiting.
 */
#include "fs/background_read.h"

#include "platform/file_system.h"

namespace vk {

bool BackgroundRead::start(FileHandle file, void* buffer, uint32_t count, uint64_t offset) {
  return job_.start([this, &files = platform::Files(), file, buffer, count, offset] {
    const platform::Result<uint32_t> read = files.readAt(file, buffer, count, offset);
    got_ = read.ok() ? read.value : 0;
  });
}

uint32_t BackgroundRead::finish() {
  if (!job_.busy()) return 0;
  job_.finish();
  return got_;
}

}  // namespace vk
