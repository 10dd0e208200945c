#include "fs/background_read.h"

#include <system_error>

#include "platform/thread.h"

namespace vk {

bool BackgroundRead::start(FileHandle file, void* buffer, uint32_t count, uint64_t offset) {
  if (busy_) (void)finish();
  if (!thread_.joinable()) {
    try {
      stopping_ = false;
      thread_ = platform::StartQuietThread([this] { run(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  {
    std::lock_guard lock(mutex_);
    files_ = &platform::Files();
    file_ = file;
    buffer_ = buffer;
    count_ = count;
    offset_ = offset;
    done_ = false;
    requested_ = true;
  }
  wake_.notify_all();
  busy_ = true;
  return true;
}

uint32_t BackgroundRead::finish() {
  if (!busy_) return 0;
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return done_; });
  done_ = false;
  busy_ = false;
  return got_;
}

void BackgroundRead::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (!requested_) return;
    requested_ = false;
    platform::FileSystem& files = *files_;
    const FileHandle file = file_;
    void* const buffer = buffer_;
    const uint32_t count = count_;
    const uint64_t offset = offset_;
    lock.unlock();
    const platform::Result<uint32_t> read = files.readAt(file, buffer, count, offset);
    lock.lock();
    got_ = read.ok() ? read.value : 0;
    done_ = true;
    wake_.notify_all();
  }
}

void BackgroundRead::stop() {
  if (busy_) (void)finish();
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace vk
