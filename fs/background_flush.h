// Getting a file's writes to disk while its writer goes on writing it.
//
// A flush at the end of a long run of writes waits for every byte of the
// run; a disk (or the machine under a virtual one) that starts on them while
// the writer still works has little left by then. Every few MiB written, a
// thread of its own starts their write-back without waiting for it, and once
// enough bytes have been written since the last flush it flushes the file;
// the writer goes on meanwhile. The writer's own flush at the end stays the
// one that counts: it reports a failure the background met (a failed flush
// is reported once by the system, possibly to the thread that asked first;
// a write-back the system refused to start is no better).
//
// One job at a time (background_job.h): bytes written while one runs wait
// for the next. The calls go through the installed file system from that
// thread; nothing else of the file layer is touched there.
#pragma once

#include <cstdint>

#include "fs/background_job.h"
#include "fs/file_access.h"
#include "platform/win32_codes.h"

namespace vk {

class BackgroundFlush {
 public:
  // Bytes written between two starts of their write-back: the disk gets them
  // soon, in pieces large enough that a start costs little.
  static constexpr uint64_t kBytesBetweenWriteBacks = 4u << 20;
  // Bytes written between two flushes: few enough flushes that each finds a
  // good run of data, enough that the last one finds little. A write-back
  // start alone does not do it where the disk keeps what it gets in a cache
  // of its own: only a flush empties that.
  static constexpr uint64_t kBytesBetweenFlushes = 16u << 20;

  // The file whose writes are counted from now on; 0 bytes are pending. A
  // job under way for the file before is finished, its failure dropped.
  void attach(FileHandle file);
  // The same for no file: nothing is counted or flushed until the next attach.
  void detach() { attach(kNoFile); }
  // Counts bytes written to the file; once enough are pending and no job
  // runs, a write-back start or a flush begins. When no thread can be started
  // the bytes wait for the writer's own flush, as without this class.
  void noteWritten(uint64_t bytes);
  // Finishes a job under way and ends the thread. Returns the code of the
  // first background flush or write-back start that failed since the last
  // stop (0 when none did). Must come before the file is closed.
  [[nodiscard]] win32::Code stop();

  bool running() const { return job_.hasThread(); }

 private:
  FileHandle file_ = kNoFile;
  uint64_t sinceWriteBack_ = 0;  // bytes written since the last job began
  uint64_t sinceFlush_ = 0;      // bytes written since the last flush began
  win32::Code failure_ = win32::kSuccess;  // written by the jobs, read after finish
  BackgroundJob job_;                      // last: its thread ends before the fields go
};

}  // namespace vk
