// Another program's lock over a whole file, taken the way programs that know
// nothing of the tool's sharing take it (a POSIX record lock, as lockf(3)
// and Python's fcntl.lockf do). A child process holds it until the object
// goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace vk {

class ForeignLock {
 public:
  enum class Kind { Shared, Exclusive };

  ForeignLock(const std::string& path, Kind kind);
  ~ForeignLock();
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  // Whether the child got the lock.
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // closing it lets the child go
  bool held_ = false;
};

}  // namespace vk
