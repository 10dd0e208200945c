/*
 * Keeps one worker thread, created by the first start. It sleeps on wake_ until a job is
 * requested, runs the job with mutex_ released, then sets done_. finish waits for done_; stop also
 * sets stopping_ and joins.
 */
#include "fs/background_job.h"

#include <system_error>
#include <utility>

#include "platform/thread.h"

namespace vk {

bool BackgroundJob::start(std::function<void()> job) {
  // Waits for the previous job before its job_ and done_ are overwritten.
  finish();
  if (!thread_.joinable()) {
    try {
      thread_ = platform::StartQuietThread([this] { run(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    done_ = false;
    requested_ = true;
  }
  wake_.notify_all();
  busy_ = true;
  return true;
}

void BackgroundJob::finish() {
  if (!busy_) return;
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return done_; });
  busy_ = false;
}

bool BackgroundJob::idle() const {
  if (!busy_) return true;
  std::lock_guard lock(mutex_);
  return done_;
}

void BackgroundJob::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    // Stopping ends the loop only when no request is pending.
    if (!requested_) return;
    requested_ = false;
    const std::function<void()> job = std::move(job_);
    lock.unlock();
    job();
    lock.lock();
    done_ = true;
    wake_.notify_all();
  }
}

void BackgroundJob::stop() {
  finish();
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  stopping_ = false;
}

}  // namespace vk
