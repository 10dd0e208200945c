// Writing part of a file on a thread of its own while the caller goes on:
// the copy into the system's cache then costs the caller nothing but a wait
// when it is not done by the time the caller needs the file again.
//
// One write at a time: start, then wait or finish before the next start. The
// write goes through the installed file system from that thread; nothing
// else of the file layer is touched there, so a failure sets no code: the
// caller writes again itself to learn it.
#pragma once

#include <cstdint>

#include "fs/background_job.h"
#include "fs/file_access.h"

namespace vk {

class BackgroundWrite {
 public:
  // Starts writing `count` bytes from `buffer` at `offset`; the buffer must
  // stay until the write is finished. False when no thread could be started:
  // nothing is written.
  [[nodiscard]] bool start(FileHandle file, const void* buffer, uint32_t count, uint64_t offset);
  // Waits for the write started last; the bytes it wrote (0 when it failed
  // or none was started).
  uint32_t finish();
  // A write was started and not finished.
  bool busy() const { return job_.busy(); }
  // Finishes a write under way and ends the thread.
  void stop() { job_.stop(); }

 private:
  uint32_t written_ = 0;  // written by the job, read after finish
  BackgroundJob job_;     // last: its thread ends before written_ goes
};

}  // namespace vk
