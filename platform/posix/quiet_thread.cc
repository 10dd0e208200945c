#include <pthread.h>
#include <signal.h>

#include "platform/thread.h"

namespace vk::platform {

std::thread StartQuietThread(std::function<void()> body) {
  // A new thread inherits the mask of the thread that creates it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  struct RestoreMask {
    const sigset_t& mask;
    ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{previous};
  return std::thread(std::move(body));
}

}  // namespace vk::platform
