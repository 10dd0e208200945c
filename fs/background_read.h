// Reading part of a file on a thread of its own while the caller works on
// what it read before: the copy out of the system's cache then costs the
// caller nothing but a wait when it is not done yet.
//
// One read at a time: start, then finish (which waits) before the next start.
// The reads go through the installed file system from that thread; nothing
// else of the file layer is touched there, so a failure sets no code: the
// caller reads again itself to learn it.
//
// States: idle (no thread) -> reading -> done -> (finish) ready for a start;
// the thread is started by the first read and ended by stop or destruction.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "fs/file_access.h"
#include "platform/file_system.h"

namespace vk {

class BackgroundRead {
 public:
  BackgroundRead() = default;
  ~BackgroundRead() { stop(); }
  BackgroundRead(const BackgroundRead&) = delete;
  BackgroundRead& operator=(const BackgroundRead&) = delete;

  // Starts reading `count` bytes at `offset` into `buffer`, which must stay
  // until finish. False when no thread could be started: nothing is read.
  [[nodiscard]] bool start(FileHandle file, void* buffer, uint32_t count, uint64_t offset);
  // Waits for the read started last; the bytes it got (0 when it failed).
  uint32_t finish();
  // A read was started and not finished.
  bool busy() const { return busy_; }
  // Finishes a read under way and ends the thread.
  void stop();

 private:
  void run();

  bool busy_ = false;  // the caller's side only
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_:
  platform::FileSystem* files_ = nullptr;
  FileHandle file_ = kNoFile;
  void* buffer_ = nullptr;
  uint32_t count_ = 0;
  uint64_t offset_ = 0;
  bool requested_ = false;
  bool done_ = false;
  uint32_t got_ = 0;
  bool stopping_ = false;
};

}  // namespace vk
