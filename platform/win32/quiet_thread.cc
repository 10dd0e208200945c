#include "platform/thread.h"

namespace vk::platform {

// Windows delivers console events on a thread of their own, never to the
// thread a wait is on, so no thread needs to keep out of their way.
std::thread StartQuietThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace vk::platform
