// Threads that leave the process's signals to the main thread: a break, a
// hang-up or a termination is meant to end the main thread's waits, and a
// signal taken by another thread would end none.
#pragma once

#include <functional>
#include <thread>

namespace vk::platform {

// Starts `body` on a new thread with every signal blocked. Throws what
// std::thread throws when no thread can be started.
std::thread StartQuietThread(std::function<void()> body);

}  // namespace vk::platform
