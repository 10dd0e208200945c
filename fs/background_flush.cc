#include "fs/background_flush.h"

#include <utility>

#include "platform/file_system.h"

namespace vk {

void BackgroundFlush::attach(FileHandle file) {
  (void)stop();
  file_ = file;
  pending_ = 0;
}

void BackgroundFlush::noteWritten(uint64_t bytes) {
  if (file_ == kNoFile) return;
  pending_ += bytes;
  if (pending_ < kBytesBetweenFlushes || !job_.idle()) return;
  pending_ = 0;
  // Without a thread the writer's own flush does it all.
  (void)job_.start([this, &files = platform::Files(), file = file_] {
    const win32::Code code = files.flush(file);
    if (code != win32::kSuccess && failure_ == win32::kSuccess) failure_ = code;
  });
}

win32::Code BackgroundFlush::stop() {
  job_.stop();
  return std::exchange(failure_, win32::kSuccess);
}

}  // namespace vk
