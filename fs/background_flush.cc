#include "fs/background_flush.h"

#include <utility>

#include "platform/file_system.h"

namespace vk {

void BackgroundFlush::attach(FileHandle file) {
  (void)stop();
  file_ = file;
  sinceWriteBack_ = sinceFlush_ = 0;
}

void BackgroundFlush::noteWritten(uint64_t bytes) {
  if (file_ == kNoFile) return;
  sinceWriteBack_ += bytes;
  sinceFlush_ += bytes;
  const bool flush = sinceFlush_ >= kBytesBetweenFlushes;
  if ((!flush && sinceWriteBack_ < kBytesBetweenWriteBacks) || !job_.idle()) return;
  // A flush writes back what a start would have.
  sinceWriteBack_ = 0;
  if (flush) sinceFlush_ = 0;
  // Without a thread the writer's own flush does it all.
  (void)job_.start([this, &files = platform::Files(), file = file_, flush] {
    const win32::Code code = flush ? files.flush(file) : files.startWriteBack(file);
    if (code != win32::kSuccess && failure_ == win32::kSuccess) failure_ = code;
  });
}

win32::Code BackgroundFlush::stop() {
  job_.stop();
  return std::exchange(failure_, win32::kSuccess);
}

}  // namespace vk
