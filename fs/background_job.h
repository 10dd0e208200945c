// One job at a time on a thread of its own, for the file work a table does
// beside its writer's (background_read.h, background_flush.h).
//
// The thread is started by the first job and blocks every signal
// (platform/thread.h). A job is started, runs there, and is finished by the
// caller, who may look whether it is done without waiting. What a job writes
// is the caller's to read once it is finished.
//
// States: no thread -> idle -> job under way -> done -> (finish) idle;
// stop finishes a job and ends the thread, the next start begins a new one.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vk {

class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob() { stop(); }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts `job` on the thread, finishing the one before first. False when
  // no thread could be started: the job does not run.
  [[nodiscard]] bool start(std::function<void()> job);
  // Waits for the job started last; nothing when there is none.
  void finish();
  // A job was started and not finished.
  bool busy() const { return busy_; }
  // No job is under way (it may wait to be finished); does not wait.
  bool idle() const;
  bool hasThread() const { return thread_.joinable(); }
  // Finishes a job under way and ends the thread.
  void stop();

 private:
  void run();

  bool busy_ = false;  // the caller's side only
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_:
  std::function<void()> job_;
  bool requested_ = false;
  bool done_ = false;
  bool stopping_ = false;
};

}  // namespace vk
