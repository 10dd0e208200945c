#include "testing/foreign_lock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vk {

ForeignLock::ForeignLock(const std::string& path, Kind kind) {
  // Neither pipe may reach a program the test starts while the lock is
  // held: a copy of the release end would keep the holder from ever ending.
  int report[2];
  int release[2];
  if (pipe2(report, O_CLOEXEC) != 0) return;
  if (pipe2(release, O_CLOEXEC) != 0) {
    close(report[0]);
    close(report[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(report[0]);
    close(release[1]);
    const int fd = open(path.c_str(), kind == Kind::Shared ? O_RDONLY : O_RDWR);
    struct flock whole{};
    whole.l_type = kind == Kind::Shared ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET;  // from 0, length 0: up to any end the file may get
    const char held = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? '1' : '0';
    if (write(report[1], &held, 1) != 1) _exit(1);
    char end;
    while (read(release[0], &end, 1) < 0) {
    }
    _exit(0);
  }
  close(report[1]);
  close(release[0]);
  release_ = release[1];
  char held = '0';
  if (pid_ > 0 && read(report[0], &held, 1) == 1) held_ = held == '1';
  close(report[0]);
}

ForeignLock::~ForeignLock() {
  if (release_ >= 0) close(release_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

}  // namespace vk
