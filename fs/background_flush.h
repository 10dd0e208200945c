// Flushing a file to disk while its writer goes on writing it.
//
// A flush at the end of a long run of writes waits for every byte of the
// run; a disk (or the machine under a virtual one) that starts on them while
// the writer still works has little left by then. Once enough bytes have been
// written since the last flush, a thread of its own flushes the file, and the
// writer goes on. The writer's own flush at the end stays the one that
// counts: it reports a failure the background flushes met (a failed flush is
// reported once by the system, possibly to the thread that asked first).
//
// States: idle (no thread) -> running (started by the first due flush) ->
// stopped (joined; may start again).
//
// The flushes go through the installed file system from that thread; nothing
// else of the file layer is touched there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "fs/file_access.h"
#include "platform/file_system.h"

namespace vk {

class BackgroundFlush {
 public:
  // Bytes written between two flushes: few enough flushes that each finds a
  // good run of data, enough that the last one finds little.
  static constexpr uint64_t kBytesBetweenFlushes = 16u << 20;

  BackgroundFlush() = default;
  ~BackgroundFlush() { (void)stop(); }
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // The file whose writes are counted from now on; 0 bytes are pending. A
  // flush under way for the file before is finished, its failure dropped.
  void attach(FileHandle file);
  // The same for no file: nothing is counted or flushed until the next attach.
  void detach() { attach(kNoFile); }
  // Counts bytes written to the file; once enough are pending, the thread
  // flushes. When no thread can be started the bytes wait for the writer's
  // own flush, as without this class.
  void noteWritten(uint64_t bytes);
  // Finishes a flush that is due or under way and ends the thread. Returns
  // the code of the first background flush that failed since the last stop
  // (0 when none did). Must come before the file is closed.
  [[nodiscard]] win32::Code stop();

  bool running() const { return thread_.joinable(); }

 private:
  void run();

  FileHandle file_ = kNoFile;
  platform::FileSystem* files_ = nullptr;  // as installed when the thread started
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_:
  uint64_t pending_ = 0;
  bool stopping_ = false;
  win32::Code failure_ = win32::kSuccess;
};

}  // namespace vk
