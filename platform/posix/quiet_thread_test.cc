/*
 * Checks that StartQuietThread gives the new thread a mask blocking every signal, while the caller
 * gets its old mask back. The body copies its own mask into seen, and join orders that write
 * before the checks.
 */
#include <signal.h>

#include <gtest/gtest.h>

#include "platform/thread.h"

namespace vk::platform {
namespace {

bool Blocked(const sigset_t& mask, int signal) { return sigismember(&mask, signal) == 1; }

TEST(QuietThreadTest, TheThreadBlocksEverySignalAndTheCallerKeepsItsMask) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  // SIGINT must start unblocked, or the later checks would prove nothing.
  ASSERT_FALSE(Blocked(before, SIGINT));

  sigset_t seen;
  std::thread thread = StartQuietThread([&seen] { pthread_sigmask(SIG_SETMASK, nullptr, &seen); });
  thread.join();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT}) {
    EXPECT_TRUE(Blocked(seen, signal)) << signal;
  }

  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_FALSE(Blocked(after, SIGINT));
  EXPECT_FALSE(Blocked(after, SIGTERM));
}

}  // namespace
}  // namespace vk::platform
