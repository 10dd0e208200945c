// Reading part of a file on a thread of its own while the caller works on
// what it read before: the copy out of the system's cache then costs the
// caller nothing but a wait when it is not done yet.
//
// One read at a time: start, then finish (which waits) before the next start.
// The reads go through the installed file system from that thread; nothing
// else of the file layer is touched there, so a failure sets no code: the
// caller reads again itself to learn it.
#pragma once

#include <cstdint>

#include "fs/background_job.h"
#include "fs/file_access.h"

namespace vk {

class BackgroundRead {
 public:
  // Starts reading `count` bytes at `offset` into `buffer`, which must stay
  // until finish; a read under way is finished first. False when no thread
  // could be started: nothing is read.
  [[nodiscard]] bool start(FileHandle file, void* buffer, uint32_t count, uint64_t offset);
  // Waits for the read started last; the bytes it got (0 when it failed or
  // none was started).
  uint32_t finish();
  // A read was started and not finished.
  bool busy() const { return job_.busy(); }
  // Finishes a read under way and ends the thread.
  void stop() { job_.stop(); }

 private:
  uint32_t got_ = 0;   // written by the read, read after finish
  BackgroundJob job_;  // last: its thread ends before got_ goes
};

}  // namespace vk
