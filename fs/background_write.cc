/*
 * Runs one positioned write as a BackgroundJob. written_ gets the bytes written, or 0 on failure,
 * with no file-layer code recorded, and finish returns it after waiting.
 */
#include "fs/background_write.h"

#include "platform/file_system.h"

namespace vk {

bool BackgroundWrite::start(FileHandle file, const void* buffer, uint32_t count,
                            uint64_t offset) {
  return job_.start([this, &files = platform::Files(), file, buffer, count, offset] {
    const platform::Result<uint32_t> written = files.writeAt(file, buffer, count, offset);
    written_ = written.ok() ? written.value : 0;
  });
}

uint32_t BackgroundWrite::finish() {
  if (!job_.busy()) return 0;
  job_.finish();
  return written_;
}

}  // namespace vk
