#include "fs/background_flush.h"

#include <system_error>

#include "platform/thread.h"

namespace vk {

void BackgroundFlush::attach(FileHandle file) {
  (void)stop();
  file_ = file;
  pending_ = 0;
}

void BackgroundFlush::noteWritten(uint64_t bytes) {
  if (file_ == kNoFile) return;
  {
    std::lock_guard lock(mutex_);
    pending_ += bytes;
    if (pending_ < kBytesBetweenFlushes) return;
  }
  if (running()) {
    wake_.notify_one();
    return;
  }
  files_ = &platform::Files();
  stopping_ = false;
  try {
    thread_ = platform::StartQuietThread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the writer's own flush does it all.
  }
}

void BackgroundFlush::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_ >= kBytesBetweenFlushes; });
    if (pending_ < kBytesBetweenFlushes) return;  // stopping, nothing due
    pending_ = 0;
    lock.unlock();
    const win32::Code code = files_->flush(file_);
    lock.lock();
    if (code != win32::kSuccess && failure_ == win32::kSuccess) failure_ = code;
  }
}

win32::Code BackgroundFlush::stop() {
  if (running()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  stopping_ = false;
  const win32::Code failure = failure_;
  failure_ = win32::kSuccess;
  return failure;
}

}  // namespace vk
